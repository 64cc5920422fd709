import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// A tag chip: the name in small text on a rounded tint of the primary colour (the theme's chip
// colours, readable in either theme), with a clear glyph when removable.
Rectangle {
    id: chip
    property string name
    property bool removable: false
    signal removeRequested(string name)
    signal tapped(string name)

    radius: 6
    color: Theme.chipColor
    implicitHeight: label.implicitHeight + 6
    implicitWidth: Math.min(row.implicitWidth + 12, 240)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Label {
            id: label
            text: chip.name
            font: S.caption.font
            color: Theme.chipTextColor
            elide: Text.ElideRight
            width: Math.min(implicitWidth, 240 - 12 - (clear.visible ? 14 : 0))
            anchors.verticalCenter: parent.verticalCenter
        }
        IconImage {
            id: clear
            visible: chip.removable
            width: 12; height: 12
            sourceSize: Qt.size(24, 24)
            source: "qrc:/Cardloom/icons/close.svg"
            color: Theme.chipTextColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.removable ? chip.removeRequested(chip.name) : chip.tapped(chip.name)
    }
}
