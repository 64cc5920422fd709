import QtQuick
import QtQuick.Controls
import Cardloom

// A card's children: the card and all its descendants (with "Include References", also the cards
// one reference away), sorted and shown as the list screens show cards.
Page {
    id: screen
    objectName: "cardChildrenScreen"
    property var controller
    property var argument

    focus: true
    Component.onCompleted: forceActiveFocus()
    StackView.onActivated: forceActiveFocus()
    Keys.onLeftPressed: Router.back()

    header: WAppBar {
        objectName: "childrenBar"
        titleSpacing: 0
        title: Tr.t("Children") + "(" + (screen.controller ? screen.controller.count : 0) + ")"
        leading: [
            BarAction {
                objectName: "backButton"
                iconName: "arrow-left"
                onClicked: Router.back()
            }
        ]
        actions: [
            BarAction {
                objectName: "addToProjectButton"
                iconName: "playlist-plus"
                tip: Tr.t("Add to project")
                onClicked: ProjectViewModel.addCardsToProjectDialog(screen.controller.listedIds())
            },
            SortButton { controller: screen.controller },
            SortCardsMenu {
                controller: screen.controller
                showRandom: false
                showIncludeReferences: true
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    SortedCards {
        id: cards
        anchors.fill: parent
        controller: screen.controller
    }

    Binding {
        target: screen.controller
        property: "active"
        value: screen.visible
        when: !!screen.controller
    }
}
