import QtQuick
import QtQuick.Controls
import Cardloom

// Shows the notices of UserMessages floating at the top of the screen: the text as a bold title
// over an empty second line. A new notice replaces the one shown.
Item {
    id: host
    height: notice.height + 16

    Rectangle {
        id: notice
        objectName: "notice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 8
        width: Math.min(host.width - 16, Math.max(240, title.implicitWidth + 40))
        height: column.implicitHeight + 24
        radius: 8
        color: Theme.cardColor
        border.color: Theme.dividerColor
        visible: opacity > 0
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            Label {
                id: title
                objectName: "noticeText"
                width: parent.width
                wrapMode: Text.Wrap
                font.pointSize: 16
                font.bold: true
                color: Theme.textColor
            }
            Label {
                width: parent.width
                text: ""
            }
        }
    }

    Timer {
        id: hideTimer
        onTriggered: notice.opacity = 0
    }

    Connections {
        target: UserMessages
        function onNoticeRequested(text, durationMs) {
            title.text = text
            notice.opacity = 1
            hideTimer.interval = durationMs
            hideTimer.restart()
        }
    }
}
