import QtQuick
import QtQuick.Controls
import Cardloom

// The sort button of a list screen's bar: in random mode a refresh button when the screen has a
// refresh action (and nothing otherwise); in any other mode the sort glyph, in the accent colour
// while the order is ascending, which flips the direction.
BarAction {
    id: button
    property var controller
    // Whether the screen has a refresh action: in random mode the button sends refresh.
    property bool hasRefresh: false
    signal refresh()

    readonly property bool random: controller ? controller.isRandom : true
    objectName: "sortButton"
    visible: !random || hasRefresh
    iconName: random ? "refresh" : "sort"
    glyphColor: !random && controller && controller.ascending ? Theme.accent : Theme.textColor
    opacity: !random && controller && controller.ascending ? 1 : 0.5
    onClicked: {
        if (random)
            button.refresh()
        else
            controller.toggleDirection()
    }
}
