import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// A title link: one line with an ellipsis, underlined in the accent colour; a clear glyph
// follows when removable. A tap hands the title on.
Item {
    id: link
    property string title
    property var style: S.caption
    property bool removable: false
    property real margin: 0
    property real maximumWidth: 260
    signal tapped(string title)
    signal removeRequested(string title)

    implicitWidth: row.implicitWidth + 2 * margin
    implicitHeight: row.implicitHeight + 4

    Row {
        id: row
        x: link.margin
        spacing: 2
        Label {
            id: label
            text: link.title
            font: link.style.font
            color: link.style.color
            elide: Text.ElideRight
            width: Math.min(implicitWidth, link.maximumWidth)
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: -1
                height: 1
                color: Theme.accent
            }
        }
        IconImage {
            visible: link.removable
            width: 12; height: 12
            sourceSize: Qt.size(24, 24)
            source: "qrc:/Cardloom/icons/close.svg"
            color: Theme.accent
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.removable ? link.removeRequested(link.title) : link.tapped(link.title)
    }
}
