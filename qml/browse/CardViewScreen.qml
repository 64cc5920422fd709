import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// The card view: the card panel, and on a wide window the sidebar of its neighbours beside it
// (two equal parts at first, with a divider to drag). The bar leads home, to search, to the
// card's children, to a new child card and to editing; its menu tells about the card, copies
// it, opens its map and deletes it. Enter edits the card, the Left arrow goes back.
Page {
    id: screen
    objectName: "cardViewScreen"
    property var controller
    property var argument

    readonly property bool apple: Qt.platform.os === "osx" || Qt.platform.os === "ios"
    readonly property int columns: FeatureToggle.columnsOfScreen(Window.width > 0 ? Window.width
                                                                                 : width)
    readonly property bool found: !!controller && controller.found
    readonly property bool split: found && columns > 1 && controller.sidebar.count > 0
    readonly property var panel: body.item ? body.item.panel : null
    readonly property alias menu: menu

    focus: true
    Component.onCompleted: forceActiveFocus()
    StackView.onActivated: forceActiveFocus()

    function edit() {
        if (found)
            Navigation.toEditCardScreen([], controller.cardId, false, null)
    }
    function addChild() {
        if (found)
            Navigation.toEditCardScreen([controller.cardId], "", true, null)
    }
    function showChildren() {
        if (found)
            Navigation.toCardChildrenScreen(controller.cardId)
    }
    function showInfo() {
        infoDialog.lines = controller.infoLines()
        infoDialog.open()
    }
    function deleteCard() {
        if (!controller.checkDeletable())
            return
        UserMessages.showSimpleDialog(Tr.t("Delete Card?"), controller.title, function (close) {
            // A failed transaction changes nothing: the dialog and the view stay.
            if (!controller.deleteCard())
                return
            UserMessages.showInfo(Tr.t("Delete successfully"))
            close()
            Router.back()
        })
    }

    Keys.onReturnPressed: edit()
    Keys.onEnterPressed: edit()
    Keys.onLeftPressed: Router.back()

    header: WAppBar {
        objectName: "cardViewBar"
        titleSpacing: 0
        leading: [
            BarAction {
                objectName: "homeButton"
                iconName: "home-outline"
                onClicked: Router.backToHome()
            }
        ]
        actions: [
            BarAction {
                objectName: "searchButton"
                iconName: "magnify"
                tip: screen.apple ? "Command K" : "Win K"
                onClicked: Navigation.toSearchScreen("", null)
            },
            BarAction {
                objectName: "childrenButton"
                visible: screen.found
                onClicked: screen.showChildren()
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    RelationGlyph {
                        anchors.centerIn: parent
                        kind: "children"
                        size: 22
                        color: Theme.textColor
                    }
                }
            },
            BarAction {
                objectName: "addChildButton"
                visible: screen.found
                onClicked: screen.addChild()
                contentItem: Item {
                    implicitWidth: 30
                    implicitHeight: 24
                    AddChildIconLarge {
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.textColor
                    }
                }
            },
            BarAction {
                objectName: "editButton"
                visible: screen.found
                iconName: "pencil-outline"
                tip: screen.apple ? "Command Enter" : "Ctrl Enter"
                onClicked: screen.edit()
            },
            BarAction {
                id: menuButton
                objectName: "cardMenuButton"
                visible: screen.found
                iconName: "dots-vertical"
                onClicked: menu.open()
                Menu {
                    id: menu
                    objectName: "cardMenu"
                    // Popups take the theme of the window they open in, whatever window made them.
                    Material.theme: Theme.materialTheme
                    y: menuButton.height
                    background: PopupSurface { implicitWidth: 220 }
                    component Entry: MenuItem {
                        property string iconName
                        icon.source: "qrc:/Cardloom/icons/" + iconName + ".svg"
                        icon.color: Theme.textColor
                    }
                    Entry {
                        objectName: "cardInfoEntry"
                        iconName: "information-outline"
                        text: Tr.t("Card info")
                        // Once the menu has closed.
                        onTriggered: Qt.callLater(screen.showInfo)
                    }
                    Entry {
                        objectName: "cardMapEntry"
                        iconName: "sitemap-outline"
                        text: Tr.t("Card map")
                        onTriggered: Navigation.toCardMapScreen(screen.controller.cardId)
                    }
                    Entry {
                        objectName: "addToProjectEntry"
                        iconName: "playlist-plus"
                        text: Tr.t("Add to project")
                        onTriggered: ProjectViewModel.addCardsToProjectDialog([screen.controller.cardId])
                    }
                    Entry {
                        objectName: "copyCardEntry"
                        iconName: "content-copy"
                        text: Tr.t("Copy card")
                        onTriggered: screen.controller.copyCard()
                    }
                    Entry {
                        objectName: "copyTitleEntry"
                        iconName: "format-title"
                        text: Tr.t("Copy title")
                        onTriggered: screen.controller.copyTitle()
                    }
                    Entry {
                        objectName: "copyContentEntry"
                        iconName: "text-long"
                        text: Tr.t("Copy content")
                        onTriggered: screen.controller.copyContent()
                    }
                    Entry {
                        objectName: "copyUrlEntry"
                        iconName: "link-variant"
                        text: Tr.t("Copy url")
                        onTriggered: screen.controller.copyUrl()
                    }
                    Entry {
                        objectName: "deleteEntry"
                        iconName: "delete-outline"
                        text: Tr.t("Delete")
                        onTriggered: screen.deleteCard()
                    }
                }
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    // The panel alone, or panel and sidebar; built anew when the number of columns changes.
    Loader {
        id: body
        anchors.fill: parent
        active: screen.found
        property int builtFor: screen.columns
        onBuiltForChanged: {
            active = false
            active = Qt.binding(() => screen.found)
        }
        sourceComponent: screen.split ? splitComponent : singleComponent
    }

    Component {
        id: panelComponent
        DetailOfCard {
            objectName: "cardPanel"
            heroPrefix: screen.controller?.heroPrefix ?? ""
            cardId: screen.controller?.cardId ?? ""
            title: screen.controller?.title ?? ""
            content: screen.controller?.content ?? ""
            tags: screen.controller?.tags ?? []
            parentTitles: screen.controller?.parentTitles ?? []
            childrenDeduped: screen.controller?.childrenDeduped ?? []
            childrenDuped: screen.controller?.childrenDuped ?? []
            backlinksDeduped: screen.controller?.backlinksDeduped ?? []
            backlinksDuped: screen.controller?.backlinksDuped ?? []
            onTitleTapped: title => Navigation.toCardViewScreenByTitle(title, "")
            onTagTapped: name => Navigation.toCardsOfTagScreen(name)
        }
    }

    Component {
        id: singleComponent
        Item {
            readonly property alias panel: single.item
            Loader {
                id: single
                anchors.fill: parent
                sourceComponent: panelComponent
            }
        }
    }

    Component {
        id: splitComponent
        SplitView {
            readonly property alias panel: left.item
            orientation: Qt.Horizontal
            handle: Rectangle {
                implicitWidth: 4
                color: SplitHandle.pressed ? "grey" : "transparent"
            }
            Loader {
                id: left
                SplitView.preferredWidth: screen.width / 2
                SplitView.minimumWidth: 200
                sourceComponent: panelComponent
            }
            Sidebar {
                SplitView.fillWidth: true
                SplitView.minimumWidth: 200
                model: screen.controller?.sidebar ?? null
                contentLines: screen.controller?.sidebarLines ?? 1
            }
        }
    }

    // A card that does not exist (any more).
    Label {
        objectName: "cardMissing"
        anchors.centerIn: parent
        visible: !!screen.controller && screen.controller.missing
        text: Tr.t("Card not found")
        color: Theme.textColor
        opacity: 0.6
        font.pixelSize: 18
    }

    CardInfoDialog {
        id: infoDialog
        anchors.centerIn: parent
    }
}
