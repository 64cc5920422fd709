import QtQuick
import QtQuick.Controls
import Cardloom

// The card map: columns that grow to the right, from the card's parents, the card with its
// siblings, and its children; tapping a card opens the column of its children.
Page {
    id: screen
    objectName: "cardMapScreen"
    property var controller
    property var argument
    readonly property alias columnsView: columns

    focus: true
    Component.onCompleted: forceActiveFocus()
    StackView.onActivated: forceActiveFocus()
    Keys.onLeftPressed: Router.back()

    header: WAppBar {
        objectName: "mapBar"
        titleSpacing: 0
        leading: [
            BarAction {
                objectName: "backButton"
                iconName: "arrow-left"
                onClicked: Router.back()
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    ListView {
        id: columns
        objectName: "mapColumns"
        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: screen.controller ? screen.controller.columns : null
        ScrollBar.horizontal: ScrollBar {}
        // A new column comes into view.
        onCountChanged: reveal.start()
        Timer {
            id: reveal
            interval: 0
            onTriggered: columns.positionViewAtIndex(columns.count - 1, ListView.Contain)
        }
        delegate: CardList {
            required property var cards
            required property int columnIndex
            objectName: "mapColumn_" + columnIndex
            height: columns.height
            model: cards
            openedId: screen.controller ? (screen.controller.openedIds[columnIndex] || "") : ""
            onTapCard: (index, cardId) => screen.controller.onTapCard(index, cardId)
        }
    }
}
