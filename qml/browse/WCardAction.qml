import QtQuick
import QtQuick.Controls
import Cardloom

// A compact icon button of a card tile's action row: glyph size 22 at 40 % opacity.
ToolButton {
    id: action
    property alias glyph: holder.data
    signal pressedAction()

    implicitWidth: 36
    implicitHeight: 36
    padding: 0
    opacity: 0.4
    onClicked: action.pressedAction()
    contentItem: Item {
        id: holder
        implicitWidth: 22
        implicitHeight: 22
    }
}
