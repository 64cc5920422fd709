import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The floating search bar: a query field near the top of the page it covers and, while open, a
// panel under it with the results of the query (tags, then cards) or, while the query is empty,
// the recent queries. On the search screen it has a back arrow and stays open; elsewhere it
// opens when the field takes the focus and closes with Escape or a tap beside it.
Item {
    id: bar
    property SearchBarController controller
    property bool showBack: false
    // Room kept free under the panel (for what floats over the page's bottom edge) and at the
    // left of the bar (for what floats beside it).
    property real bottomInset: 8
    property real leadingInset: 8
    // Buttons of the page in the bar, before its own (the home page's cloud backup button).
    property alias trailing: trailingRow.data

    readonly property bool isOpen: !!controller && controller.open
    readonly property alias field: field
    readonly property real screenHeight: bar.Window.height > 0 ? bar.Window.height : height

    function focusField() {
        field.forceActiveFocus()
    }
    function close() {
        if (!controller)
            return
        controller.open = false
        field.focus = false
        bar.forceActiveFocus()
    }
    // A card opens in its card view; in a build without the card view, in the editor.
    function openCard(cardId) {
        if (!bar.showBack)
            bar.close()
        if (Router.routeExists("/card_view"))
            Navigation.toCardViewScreen(cardId)
        else
            Navigation.toEditCardScreen([], cardId, false, null)
    }
    function openTag(name) {
        if (!bar.showBack)
            bar.close()
        Navigation.toCardsOfTagScreen(name)
    }

    Binding {
        target: bar.controller
        property: "opensTags"
        value: Router.routeExists("/cards_of_tag")
        when: !!bar.controller
    }

    Connections {
        target: bar.controller
        function onOpenCardRequested(cardId) { bar.openCard(cardId) }
        function onOpenTagRequested(name) { bar.openTag(name) }
    }

    // Dims the page while the bar is open; a tap beside the bar closes it.
    Rectangle {
        objectName: "searchBackdrop"
        anchors.fill: parent
        visible: bar.isOpen && !bar.showBack
        color: Qt.rgba(0, 0, 0, 0.3)
        // A mouse area, not a tap handler: it keeps the press from the page below, whose tiles
        // would open too.
        MouseArea {
            anchors.fill: parent
            onClicked: bar.close()
        }
    }

    Rectangle {  // shadow: the style's raised look is lost under the software renderer
        x: box.x
        y: box.y + 2
        width: box.width
        height: box.height
        radius: box.radius
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.18)
    }

    Rectangle {
        id: box
        objectName: "searchBox"
        x: bar.leadingInset + (bar.width - bar.leadingInset - 8 - width) / 2
        y: 8
        width: Math.min(bar.width - bar.leadingInset - 8, 760)
        height: 44
        radius: 8
        color: Theme.cardColor

        // Presses on the bar stop here instead of reaching the page below.
        MouseArea {
            anchors.fill: parent
        }

        ToolButton {
            id: back
            objectName: "searchBackButton"
            visible: bar.showBack
            width: visible ? 44 : 0
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            icon.source: "qrc:/Cardloom/icons/arrow-left.svg"
            icon.width: 24
            icon.height: 24
            icon.color: Theme.textColor
            onClicked: Router.back()
        }

        TextField {
            id: field
            objectName: "searchField"
            anchors.left: back.right
            anchors.right: trailingRow.left
            anchors.leftMargin: bar.showBack ? 0 : 12
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: Tr.t("Search Cardloom")
            placeholderTextColor: Theme.secondaryTextColor
            color: Theme.textColor
            font: S.bodyText1.font
            background: null
            leftPadding: 4
            rightPadding: 4
            topPadding: 0
            bottomPadding: 0
            selectByMouse: true
            text: bar.controller ? bar.controller.query : ""
            onTextEdited: if (bar.controller) bar.controller.query = text
            onActiveFocusChanged: if (activeFocus && bar.controller) bar.controller.open = true

            Keys.onPressed: (event) => {
                if (!bar.controller)
                    return
                switch (event.key) {
                case Qt.Key_Down:
                    bar.controller.moveHighlightDown()
                    event.accepted = true
                    break
                case Qt.Key_Up:
                    bar.controller.moveHighlightUp()
                    event.accepted = true
                    break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    bar.controller.enter()
                    event.accepted = true
                    break
                case Qt.Key_Escape:
                    if (bar.showBack)
                        Router.back()
                    else
                        bar.close()
                    event.accepted = true
                    break
                }
            }
        }

        Row {
            id: trailingRow
            anchors.right: action.left
            anchors.verticalCenter: parent.verticalCenter
        }

        ToolButton {
            id: action
            objectName: "searchActionButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            readonly property bool clears: !!bar.controller && bar.controller.query !== ""
            icon.source: clears ? "qrc:/Cardloom/icons/close.svg" : "qrc:/Cardloom/icons/magnify.svg"
            icon.width: 24
            icon.height: 24
            icon.color: Theme.textColor
            onClicked: {
                if (clears)
                    bar.controller.query = ""
                bar.focusField()
            }
        }

        BusyIndicator {
            anchors.right: trailingRow.left
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            running: !!bar.controller && bar.controller.searching
            visible: running
        }
    }

    Rectangle {
        id: panel
        objectName: "searchPanel"
        readonly property real maxHeight: Math.min(
            bar.screenHeight * (FeatureToggle.isMobile ? 0.75 : 0.85),
            bar.height - y - bar.bottomInset)
        readonly property Item list: bar.controller && bar.controller.query !== "" ? hits : history
        // The last search found nothing: the panel says so rather than vanish.
        readonly property bool nothingFound: list === hits && bar.controller.results.query !== ""
                                             && bar.controller.results.count === 0
        visible: bar.isOpen && (list.count > 0 || nothingFound)
        x: box.x
        y: box.y + box.height + 6
        width: box.width
        height: nothingFound ? 48 : Math.min(list.contentHeight, maxHeight)
        radius: 8
        color: Theme.cardColor
        clip: true

        HitItems {
            id: hits
            objectName: "hitItems"
            anchors.fill: parent
            visible: panel.list === hits
            controller: bar.controller
            screenHeight: bar.screenHeight
            availableHeight: panel.maxHeight
        }
        Label {
            objectName: "nothingFound"
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 16
            verticalAlignment: Text.AlignVCenter
            visible: panel.nothingFound
            text: Tr.t("Nothing found")
            elide: Text.ElideRight
            font: S.bodyText1.font
            color: Theme.secondaryTextColor
        }
        WSearchHistory {
            id: history
            objectName: "searchHistory"
            anchors.fill: parent
            visible: panel.list === history
            controller: bar.controller
            screenHeight: bar.screenHeight
            availableHeight: panel.maxHeight
            onEntryTapped: (entry) => {
                bar.controller.tapHistoryEntry(entry)
                bar.focusField()
            }
        }
    }
}
