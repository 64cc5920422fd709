import QtQuick
import QtQuick.Controls
import Cardloom

// The reference suggestions under (or above) the cursor of the body field: at most 300 wide and
// 256 high, one dense row per card title, the keyboard highlight in the primary colour. Placed
// over the screen it belongs to; it never takes the focus from the body.
Item {
    id: popup
    property var manager      // SuggestionsManager
    property var field        // the body's TextArea
    property Item commandBar
    property real scrollOffset: 0   // moves the pop-up along with the panel

    readonly property bool shown: !!manager && manager.hasPopped && !!field
    readonly property var place: shown ? computePlace(scrollOffset, field.cursorRectangle,
                                                      manager.listHeight, parent.width)
                                       : ({ valid: false })
    readonly property alias listView: list

    // No empty frame: a pop-up with nothing to choose is not shown.
    visible: shown && place.valid && list.count > 0
    x: !place.valid ? 0 : place.alignRight ? parent.width - place.right - width : place.left
    y: place.valid ? place.top : 0
    width: Math.min(300, parent.width - 16)
    height: Math.min(256, list.contentHeight + 8)

    function computePlace(offset, cursor, listHeight, screenWidth) {
        const origin = field.mapToItem(popup.parent, field.leftPadding, field.topPadding)
        const barTop = commandBar ? commandBar.mapToItem(popup.parent, 0, 0).y
                                  : popup.parent.height
        return manager.placement(origin.x, origin.y, cursor.x - field.leftPadding,
                                 cursor.height, cursor.y - field.topPadding + cursor.height,
                                 barTop, screenWidth)
    }

    // The list grows from its top edge the first time it opens on a screen.
    property real grown: 1
    onShownChanged: {
        if (shown && manager.animateOpening) {
            grown = 0
            growAnimation.restart()
        }
    }
    NumberAnimation {
        id: growAnimation
        target: popup
        property: "grown"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
    }

    Pane {
        id: panel
        width: popup.width
        height: popup.height * popup.grown
        padding: 0
        clip: true
        background: Rectangle {
            color: Theme.cardColor
            radius: 4
            border.color: Theme.dividerColor
            border.width: 1
        }

        ListView {
            id: list
            objectName: "suggestionList"
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            model: popup.manager ? popup.manager.suggestionTitles : []
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: popup.manager ? popup.manager.highlighted : -1
            onCountChanged: Qt.callLater(reportHeight)
            function reportHeight() {
                if (popup.manager && contentHeight > 0)
                    popup.manager.reportListHeight(Math.min(256, contentHeight + 8))
            }
            onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: ItemDelegate {
                required property string modelData
                required property int index
                objectName: "suggestion_" + index
                width: ListView.view.width
                height: 32
                focusPolicy: Qt.NoFocus
                leftPadding: 12
                rightPadding: 12
                background: Rectangle {
                    color: index === popup.manager.highlighted
                           ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
                           : parent.hovered ? Qt.rgba(Theme.textColor.r, Theme.textColor.g,
                                                      Theme.textColor.b, 0.06)
                                            : "transparent"
                }
                contentItem: Label {
                    text: modelData
                    font: S.bodyText2.font
                    color: Theme.textColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: popup.manager.tapSuggestion(index)
            }
        }
    }
}
