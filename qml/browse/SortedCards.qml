import QtQuick
import QtQuick.Controls
import Cardloom

// The body of a list screen: full tiles in one to three columns (by the window's width), or
// titles only in three columns whatever the width. Switching between the two keeps the first
// card shown; the controller's jump requests bring the list back to its top.
Item {
    id: root
    property var controller
    // Where the list was: the first card shown, carried over a switch of display mode.
    property int topIndex: 0
    readonly property var grid: loader.item

    function openCard(cardId, heroPrefix) {
        Navigation.toCardViewScreen(cardId, heroPrefix, false)
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.controller && root.controller.detailMode ? detailComponent
                                                                       : titlesComponent
        onLoaded: {
            restore.index = root.topIndex
            if (restore.index > 0)
                restore.start()
        }
    }

    // Brings the first card shown before a switch of display mode back to the top, once the new
    // grid has its size.
    Timer {
        id: restore
        property int index: 0
        interval: 0
        onTriggered: if (loader.item) loader.item.positionViewAtIndex(index)
    }

    Connections {
        target: root.controller
        function onJumpToTopRequested() {
            if (loader.item)
                loader.item.positionViewAtBeginning()
        }
    }

    Component {
        id: detailComponent
        FlexGridView {
            objectName: "sortedGrid"
            bottomInset: 40
            model: root.controller ? root.controller.cards : null
            onContentYChanged: root.topIndex = indexAt(contentY)
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: cell
                required property string cardId
                required property string title
                required property string content
                required property var tags
                required property var fromTitles
                required property var childTitles
                required property int childCount
                required property int parentCount
                required property int linkCount
                required property int backlinkCount
                required property int contentLength
                required property var createdAt
                required property var updatedAt
                implicitHeight: card.implicitHeight + Theme.cardMarginTop + Theme.cardMarginBottom
                WCard {
                    id: card
                    x: Theme.cardMarginLeft
                    y: Theme.cardMarginTop
                    width: cell.width - Theme.cardMarginLeft - Theme.cardMarginRight
                    cardId: cell.cardId
                    title: cell.title
                    content: cell.content
                    tags: cell.tags
                    fromTitles: cell.fromTitles
                    childTitles: cell.childTitles
                    childCount: cell.childCount
                    parentCount: cell.parentCount
                    createdAt: cell.createdAt
                    updatedAt: cell.updatedAt
                    contentLines: DisplayPrefs.cardDisplayLines
                    showLinkCount: true
                    showYearPrefix: true
                    showCreatedAt: root.controller ? root.controller.showsCreatedAt : false
                    belowActionTop: 0
                    onPressedView: root.openCard(cell.cardId, "waterfall ")
                    onTitleLinkTapped: title => Navigation.toCardViewScreenByTitle(title, "")
                    onReferenceTapped: title => Navigation.toCardViewScreenByTitle(title, "")
                    onTagTapped: name => Navigation.toCardsOfTagScreen(name)
                    belowActions: [
                        Label {
                            objectName: "linkCountLabel"
                            text: Tr.t("Links") + " " + cell.linkCount
                            font: S.caption.font
                            color: S.caption.color
                            opacity: 0.6
                            rightPadding: 8
                        },
                        Label {
                            objectName: "backlinkCountLabel"
                            text: Tr.t("Backlinks") + " " + cell.backlinkCount
                            font: S.caption.font
                            color: S.caption.color
                            opacity: 0.6
                            rightPadding: 8
                        },
                        Label {
                            objectName: "charsLabel"
                            text: Tr.t("Chars") + " " + cell.contentLength
                            font: S.caption.font
                            color: S.caption.color
                            opacity: 0.6
                            rightPadding: 8
                        }
                    ]
                }
            }
        }
    }

    Component {
        id: titlesComponent
        FlexGridView {
            objectName: "titlesGrid"
            columns: 3
            margin: 8
            spacing: 4
            columnSpacing: 4
            bottomInset: 100
            model: root.controller ? root.controller.cards : null
            onContentYChanged: root.topIndex = indexAt(contentY)
            ScrollBar.vertical: ScrollBar {}
            delegate: WCardReference {
                required property string cardId
                required title
                onTapped: root.openCard(cardId, "r")
            }
        }
    }
}
