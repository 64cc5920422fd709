import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// "Restoring" while a database is checked and put in place, from a file or from the cloud. It
// cannot be dismissed: whoever runs the restore closes it when the restore ends.
Dialog {
    id: dialog
    modal: true
    closePolicy: Popup.NoAutoClose
    width: 280
    background: PopupSurface {}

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
