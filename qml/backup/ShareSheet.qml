import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The share sheet for one file: its name and place, a way to open its folder, and closing.
// Stands in for the phone's own sheet where the system has none.
Popup {
    id: sheet
    objectName: "shareSheet"
    property string path: ""
    property string fileName: ""

    modal: true
    parent: Overlay.overlay
    width: parent ? parent.width : 360
    x: 0
    y: parent ? parent.height - height : 0
    padding: 20
    background: PopupSurface { radius: 12 }
    onClosed: BackupController.platform.answerShareSheet()

    function show(path, fileName) {
        sheet.path = path
        sheet.fileName = fileName
        open()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10
        Label {
            text: Tr.t("Share")
            font.pixelSize: 18
            font.weight: Font.Medium
            color: Theme.textColor
        }
        Label {
            objectName: "sharedFileName"
            Layout.fillWidth: true
            text: sheet.fileName
            elide: Text.ElideMiddle
            color: Theme.textColor
        }
        Label {
            Layout.fillWidth: true
            text: sheet.path
            elide: Text.ElideMiddle
            font.pixelSize: 12
            color: Theme.secondaryTextColor
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "openFolderButton"
                text: Tr.t("Open folder")
                flat: true
                onClicked: BackupController.platform.openFolderOf(sheet.path)
            }
            Button {
                objectName: "closeShareButton"
                text: Tr.t("Close")
                flat: true
                highlighted: true
                onClicked: sheet.close()
            }
        }
    }
}
