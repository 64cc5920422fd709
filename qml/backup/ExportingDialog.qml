import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// "Exporting", with the cards done out of all, while the Markdown archive is built and
// delivered. It cannot be dismissed: it closes when the export ends.
Dialog {
    id: dialog
    objectName: "exportingDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    title: Tr.t("Exporting")
    width: 320
    background: PopupSurface {}
    visible: BackupController.exporting

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        ProgressBar {
            objectName: "exportProgress"
            Layout.fillWidth: true
            from: 0
            to: Math.max(1, BackupController.exportTotal)
            value: BackupController.exportDone
        }
        Label {
            objectName: "exportCount"
            Layout.alignment: Qt.AlignRight
            text: BackupController.exportDone + " / " + BackupController.exportTotal
            color: Theme.secondaryTextColor
        }
    }
}
