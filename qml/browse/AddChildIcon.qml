import QtQuick
import QtQuick.Controls.impl
import Cardloom

// The add-child glyph: the branch with a bold "+" over its top right corner and two small dots.
Item {
    id: icon
    property real size: 22
    property real plusSize: size >= 22 ? 14 : 12
    property color color: Theme.textColor
    implicitWidth: size
    implicitHeight: size

    IconImage {
        anchors.fill: parent
        sourceSize: Qt.size(icon.size * 2, icon.size * 2)
        source: "qrc:/Cardloom/icons/share-variant.svg"
        color: icon.color
    }
    Text {
        text: "+"
        font.pixelSize: icon.plusSize
        font.bold: true
        color: icon.color
        x: icon.size - width * 0.6
        y: -height * 0.35
    }
    Repeater {
        model: 2
        Rectangle {
            required property int index
            width: 2.5; height: 2.5; radius: 1.25
            color: icon.color
            x: icon.size + 1 + index * 3.5
            y: icon.size * 0.25
        }
    }
}
