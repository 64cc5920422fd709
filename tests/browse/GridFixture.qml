import QtQuick
import Cardloom

// A grid of plain coloured tiles whose heights come from the test's model.
FlexGridView {
    width: 800
    height: 800

    model: tileModel
    delegate: Rectangle {
        required property int index
        required property real tileHeight
        required property color tone
        property real extra: 0

        implicitHeight: tileHeight + extra
        color: tone
        border.color: Qt.darker(tone, 1.6)
        radius: 6

        Text {
            anchors.centerIn: parent
            text: parent.index
            color: "white"
        }

        Component.onCompleted: tileModel.noteCreated()
    }
}
