import QtQuick
import QtQuick.Controls
import Cardloom

// A title-only tile: a small rounded card with the title, at most 5 lines.
Rectangle {
    id: tile
    property string title
    signal tapped()

    radius: 10
    color: Theme.cardColor
    border.color: Theme.dividerColor
    border.width: 1
    implicitHeight: label.implicitHeight + 16
    implicitWidth: 160

    Label {
        id: label
        anchors.fill: parent
        anchors.margins: 8
        text: tile.title
        font: S.subtitle2.font
        color: S.subtitle2.color
        wrapMode: Text.Wrap
        maximumLineCount: 5
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
