import QtQuick
import QtQuick.Controls
import Cardloom

// A control of a screen's top bar: a glyph at half opacity, a tooltip when one is given.
ToolButton {
    id: action
    property string iconName
    property string tip: ""
    property color glyphColor: Theme.textColor

    focusPolicy: Qt.NoFocus
    opacity: 0.5
    icon.source: iconName.length > 0 ? "qrc:/Cardloom/icons/" + iconName + ".svg" : ""
    icon.color: glyphColor
    icon.width: 24
    icon.height: 24
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.delay: 500
    ToolTip.text: tip
}
