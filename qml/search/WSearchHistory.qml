import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The recent queries, most recent first: a tap puts one into the query, the small button
// forgets it.
ListView {
    id: list
    property SearchBarController controller
    property real screenHeight: 800
    // The most room the list gets: the empty room at the end is added only when the rows need
    // more than that.
    property real availableHeight: screenHeight
    signal entryTapped(string entry)

    model: controller ? controller.history : []
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: controller && controller.query === "" ? controller.highlight : -1
    highlightFollowsCurrentItem: false
    onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)

    bottomMargin: count > 3 && contentHeight > availableHeight ? screenHeight * 0.3 : 0

    delegate: Rectangle {
        id: row
        required property int index
        required property string modelData
        readonly property bool selected: list.currentIndex === index

        objectName: "historyRow" + index
        width: list.width
        height: 44
        color: selected ? Qt.alpha(Theme.accent, 0.2)
                        : hover.hovered ? Qt.alpha(Theme.textColor, 0.05) : "transparent"

        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: list.entryTapped(row.modelData) }

        IconImage {
            id: clock
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            sourceSize: Qt.size(18, 18)
            source: "qrc:/Cardloom/icons/history.svg"
            color: Theme.secondaryTextColor
        }
        Label {
            anchors.left: clock.right
            anchors.right: remove.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.modelData
            elide: Text.ElideRight
            font: S.bodyText1.font
            color: S.bodyText1.color
        }
        ToolButton {
            id: remove
            objectName: "removeHistoryButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            icon.source: "qrc:/Cardloom/icons/close.svg"
            icon.width: 16
            icon.height: 16
            icon.color: Theme.secondaryTextColor
            opacity: 0.6
            onClicked: list.controller.removeHistoryEntry(row.modelData)
        }
        Rectangle {
            visible: row.index > 0
            width: parent.width
            height: 1
            color: Theme.dividerColor
        }
    }

    ScrollBar.vertical: ScrollBar {}
}
