import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// A spinner and what is being done, while work that takes seconds runs off the window's thread.
// It cannot be dismissed: whoever runs the work hides it when the work ends.
Dialog {
    id: dialog
    property string text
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
            objectName: "busyText"
            Layout.fillWidth: true
            text: dialog.text
            color: Theme.textColor
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
    }
}
