import QtQuick
import QtQuick.Controls
import Cardloom

// "Surfing": every card in a shuffled order that stays put until the refresh button asks for a
// new one. A tab of the home layout, alive as long as it.
Page {
    id: screen
    objectName: "waterfallScreen"
    readonly property alias controller: waterfall

    CardWaterfallController {
        id: waterfall
        active: screen.visible
    }

    header: WAppBar {
        objectName: "waterfallBar"
        title: Tr.t("Surfing") + "(" + waterfall.count + ")"
        actions: [
            SortButton {
                controller: waterfall
                hasRefresh: true
                onRefresh: waterfall.refresh()
            },
            SortCardsMenu {
                controller: waterfall
                showRandom: true
                showIncludeReferences: false
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    SortedCards {
        anchors.fill: parent
        controller: waterfall
    }
}
