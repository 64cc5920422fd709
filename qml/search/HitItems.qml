import QtQuick
import QtQuick.Controls
import Cardloom

// The results under the bar: tags, then cards, separated by dividers; the highlighted row is
// marked. Past three results the list ends in some empty room, so the last ones can be scrolled
// up from under a thumb.
ListView {
    id: list
    property SearchBarController controller
    property real screenHeight: 800
    // The most room the list gets: the empty room at the end is added only when the rows need
    // more than that.
    property real availableHeight: screenHeight

    model: controller ? controller.results : null
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: controller ? controller.highlight : -1
    highlightFollowsCurrentItem: false
    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

    bottomMargin: count > 3 && contentHeight > availableHeight ? screenHeight * 0.3 : 0

    delegate: Rectangle {
        id: row
        required property int index
        required property string kind
        required property var tagRuns
        required property var titleRuns
        required property var bodyRuns
        required property bool bodyMultiLine
        required property bool hasBody
        readonly property bool selected: list.controller && list.controller.highlight === index
        readonly property bool opens: !!list.controller && list.controller.opens(index)

        objectName: "resultRow" + index
        width: list.width
        height: loader.item ? loader.item.implicitHeight : 0
        color: selected ? Qt.alpha(Theme.accent, 0.2)
                        : hover.hovered ? Qt.alpha(Theme.textColor, 0.05) : "transparent"

        Loader {
            id: loader
            width: parent.width
            sourceComponent: row.kind === "tag" ? tagItem : cardItem
        }
        Component {
            id: tagItem
            TagSearchItem { runs: row.tagRuns; selected: row.selected }
        }
        Component {
            id: cardItem
            CardSearchItem {
                titleRuns: row.titleRuns
                bodyRuns: row.bodyRuns
                bodyMultiLine: row.bodyMultiLine
                hasBody: row.hasBody
                selected: row.selected
            }
        }
        Rectangle {
            visible: row.index > 0
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }
        HoverHandler {
            id: hover
            enabled: row.opens
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: row.opens
            onTapped: list.controller.tapResult(row.index)
        }
    }

    ScrollBar.vertical: ScrollBar {}
}
