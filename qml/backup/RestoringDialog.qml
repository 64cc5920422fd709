import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// "Restoring" while a backup is checked and put in place. It cannot be dismissed: it closes
// when the restore ends, with its notice.
Dialog {
    id: dialog
    objectName: "restoringDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    width: 280
    background: PopupSurface {}
    visible: BackupController.restoring

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 16
        BusyIndicator {
            running: dialog.visible
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
        }
        Label {
            Layout.fillWidth: true
            text: Tr.t("Restoring")
            color: Theme.textColor
            font.pixelSize: 16
        }
    }
}
