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
        title: waterfall.loading ? Tr.t("Surfing") : Tr.t("Surfing") + "(" + waterfall.count + ")"
        // A new order or sort would have to wait for every card: offered once they are read.
        actions: [
            SortButton {
                enabled: !waterfall.loading
                controller: waterfall
                hasRefresh: true
                onRefresh: waterfall.refresh()
            },
            SortCardsMenu {
                enabled: !waterfall.loading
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

    // Right after start, while the rest of the collection is still being read.
    BusyIndicator {
        objectName: "waterfallLoading"
        anchors.centerIn: parent
        running: waterfall.loading
        visible: running
    }
}
