import QtQuick
import QtQuick.Controls
import Cardloom

// The card view's sidebar: the card's neighbours as tiles of title and body only, with room
// below the last one so that it can be scrolled up to the top. A tap opens that card's view.
ListView {
    id: list
    objectName: "sidebar"
    property int contentLines: 1

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    footer: Item { width: 1; height: 600 }
    ScrollBar.vertical: ScrollBar {}

    delegate: Item {
        id: cell
        required property int index
        required property string cardId
        required property string title
        required property string content
        required property var createdAt
        required property var updatedAt
        width: list.width
        implicitHeight: tile.implicitHeight + Theme.cardMarginTop + Theme.cardMarginBottom
        height: implicitHeight
        WCard {
            id: tile
            objectName: "sidebarCard"
            x: Theme.cardMarginLeft
            y: Theme.cardMarginTop
            width: cell.width - Theme.cardMarginLeft - Theme.cardMarginRight
            cardId: cell.cardId
            title: cell.title
            content: cell.content
            createdAt: cell.createdAt
            updatedAt: cell.updatedAt
            contentLines: list.contentLines
            sidebarMode: true
            onPressedView: Navigation.toCardViewScreen(cell.cardId, "", false)
            onReferenceTapped: title => Navigation.toCardViewScreenByTitle(title, "")
            onTagTapped: name => Navigation.toCardsOfTagScreen(name)
        }
    }
}
