import QtQuick
import QtQuick.Controls
import Cardloom

// Shows the short messages of UserMessages at the bottom of the current screen, one at a time;
// a new message replaces the one shown.
Item {
    id: host
    height: bar.height + 16

    Rectangle {
        id: bar
        objectName: "messageBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: label.implicitHeight + 28
        radius: 4
        color: host.backgroundColor
        visible: opacity > 0
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Label {
            id: label
            objectName: "messageText"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            wrapMode: Text.Wrap
            color: "white"
        }
    }

    property color backgroundColor: "#323232"

    Timer {
        id: hideTimer
        onTriggered: bar.opacity = 0
    }

    Connections {
        target: UserMessages
        function onMessageRequested(text, durationMs, backgroundColor) {
            label.text = text
            host.backgroundColor = backgroundColor.valid ? backgroundColor : "#323232"
            bar.opacity = 1
            hideTimer.interval = durationMs
            hideTimer.restart()
        }
        function onHideRequested() {
            hideTimer.stop()
            bar.opacity = 0
        }
    }
}
