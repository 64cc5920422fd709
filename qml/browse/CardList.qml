import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// One column of the card map: a list, 400 pixels wide, of card tiles. Tapping a tile opens the
// column of its children to the right; its eye glyph opens its card view.
ListView {
    id: column
    objectName: "mapColumn"
    property int columnIndex: 0
    // The card whose children the next column shows.
    property string openedId: ""
    signal tapCard(int columnIndex, string cardId)

    width: 400
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    footer: Item { width: 1; height: 40 }
    ScrollBar.vertical: ScrollBar {}

    // A card without children opens an empty column: a faint outline shows where it is.
    Rectangle {
        objectName: "emptyColumn"
        visible: column.count === 0
        x: Theme.cardMarginLeft
        y: Theme.cardMarginTop
        width: column.width - Theme.cardMarginLeft - Theme.cardMarginRight
        height: 80
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.dividerColor
        border.width: 2
        RelationGlyph {
            anchors.centerIn: parent
            kind: "to"
            size: 24
            opacity: 0.4
        }
    }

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
        required property var createdAt
        required property var updatedAt
        width: column.width
        implicitHeight: tile.implicitHeight + Theme.cardMarginTop + Theme.cardMarginBottom
        height: implicitHeight
        WCard {
            id: tile
            objectName: "mapCard"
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
            border.width: column.openedId === cell.cardId ? 2 : 0
            border.color: Theme.accent
            onPressedView: column.tapCard(column.columnIndex, cell.cardId)
            onTitleLinkTapped: title => Navigation.toCardViewScreenByTitle(title, "")
            onReferenceTapped: title => Navigation.toCardViewScreenByTitle(title, "")
            onTagTapped: name => Navigation.toCardsOfTagScreen(name)
            belowActions: [
                WCardAction {
                    objectName: "viewAction"
                    glyph: IconImage {
                        width: 22
                        height: 22
                        sourceSize: Qt.size(44, 44)
                        source: "qrc:/Cardloom/icons/eye-outline.svg"
                        color: Theme.textColor
                    }
                    onPressedAction: Navigation.toCardViewScreen(cell.cardId, "", false)
                }
            ]
        }
    }
}
