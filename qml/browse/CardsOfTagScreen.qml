import QtQuick
import QtQuick.Controls
import Cardloom

// The cards of one tag, sorted and shown as the list screens show cards; the menu copies the
// tag's link.
Page {
    id: screen
    objectName: "cardsOfTagScreen"
    property var controller
    property var argument

    focus: true
    Component.onCompleted: forceActiveFocus()
    StackView.onActivated: forceActiveFocus()
    Keys.onLeftPressed: Router.back()

    header: WAppBar {
        objectName: "cardsOfTagBar"
        titleSpacing: 0
        title: (screen.controller ? screen.controller.tagName : "") + "("
               + (screen.controller ? screen.controller.count : 0) + ")"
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
                showIncludeReferences: false
                showCopyUrl: true
                onCopyUrl: screen.controller.copyUrl()
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    SortedCards {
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
