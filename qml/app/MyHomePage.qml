import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The home page: every card, most recently updated first, as tiles in one to three columns,
// under the floating search bar.
Item {
    id: page
    property HomeController homeController
    readonly property alias searchController: searchController
    readonly property alias searchBar: searchBar

    readonly property alias settingsDrawer: drawer

    function closeDrawer() { drawer.close() }
    // The grid takes the keys whenever home is shown (at start and back from another screen).
    function takeFocus() { grid.forceActiveFocus() }
    function scrollToTop() { grid.positionViewAtBeginning() }
    // The editor for a child of a card or for the card itself; a save brings the list to its top.
    function openEditor(fromIds, cardId) {
        Navigation.toEditCardScreen(fromIds, cardId, false, function(saved) {
            if (saved === true)
                page.scrollToTop()
        })
    }

    // Said for as long as the cards cannot be read (the database file is not one).
    readonly property string storeNotice: homeController ? homeController.storeNotice : ""

    FlexGridView {
        id: grid
        objectName: "homeGrid"
        anchors.fill: parent
        // Under an open search bar the tiles take no presses: a tap on a result would reach
        // the tile below it too.
        enabled: !searchBar.isOpen
        // The page's keys (arrows, Page Up / Down, Home, End) scroll the grid.
        focus: true
        topInset: 58 - Theme.cardMarginTop + (notice.visible ? notice.height + 8 : 0)
        bottomInset: 40
        margin: 0
        spacing: 0
        columnSpacing: 0
        model: page.homeController ? page.homeController.cards : null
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
            implicitHeight: card.implicitHeight + Theme.cardMarginTop + Theme.cardMarginBottom
            WCard {
                id: card
                objectName: "cardTile"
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
                showLinkAction: true
                showEditAction: true
                onPressedLink: page.openEditor([cell.cardId], "")
                onPressedEdit: page.openEditor([], cell.cardId)
                showChildrenAction: true
                onPressedView: Navigation.toCardViewScreen(cell.cardId, "", false)
                onPressedChildren: Navigation.toCardChildrenScreen(cell.cardId)
                onTitleLinkTapped: title => Navigation.toCardViewScreenByTitle(title, "")
                onReferenceTapped: title => Navigation.toCardViewScreenByTitle(title, "")
                onTagTapped: name => Navigation.toCardsOfTagScreen(name)
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }

    // The menu button at the top left opens the settings drawer.
    ToolButton {
        id: menuButton
        objectName: "homeMenuButton"
        x: 8
        y: 8
        z: 1
        focusPolicy: Qt.NoFocus
        icon.source: "qrc:/Cardloom/icons/menu.svg"
        icon.color: Theme.textColor
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.cardColor
            opacity: menuButton.pressed ? 1 : 0.92
            border.color: Theme.dividerColor
        }
        onClicked: drawer.open()
    }

    Rectangle {
        id: notice
        objectName: "storeNotice"
        visible: page.storeNotice.length > 0
        x: Theme.cardMarginLeft
        y: 58
        width: Math.min(page.width - Theme.cardMarginLeft - Theme.cardMarginRight, 720)
        height: noticeRow.implicitHeight + 24
        radius: Theme.radius
        color: Theme.cardColor
        border.width: 2
        border.color: Theme.errorColor

        Row {
            id: noticeRow
            x: 16
            y: 12
            width: notice.width - 32
            spacing: 12
            IconImage {
                width: 24
                height: 24
                sourceSize: Qt.size(48, 48)
                source: "qrc:/Cardloom/icons/database-alert-outline.svg"
                color: Theme.errorColor
            }
            Label {
                objectName: "storeNoticeText"
                width: noticeRow.width - 36
                text: page.storeNotice
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: S.bodyText2.font
                color: Theme.textColor
            }
        }
    }

    // A first start: what to do instead of an empty page.
    Column {
        id: emptyState
        objectName: "emptyState"
        visible: !notice.visible && !!page.homeController && page.homeController.cardCount === 0
        anchors.centerIn: parent
        width: Math.min(page.width - 64, 360)
        spacing: 12
        IconImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            sourceSize: Qt.size(112, 112)
            source: "qrc:/Cardloom/icons/cards-outline.svg"
            color: Theme.secondaryTextColor
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.t("No cards yet")
            font: S.bold(S.subtitle1).font
            color: Theme.textColor
        }
        Label {
            objectName: "emptyStateHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.t("Press + below to write your first card: a title, then its text.")
            font: S.bodyText2.font
            color: Theme.secondaryTextColor
        }
    }

    SettingsDrawer {
        id: drawer
        onImportMarkdownRequested: importMarkdown.begin()
    }

    // The dialogs of the drawer's "Import Markdown files".
    ImportMarkdownDialogs {
        id: importMarkdown
        objectName: "importMarkdownDialogs"
        anchors.fill: parent
    }

    SearchBarController {
        id: searchController
        objectName: "homeSearchController"
    }

    SearchBar {
        id: searchBar
        objectName: "homeSearchBar"
        anchors.fill: parent
        controller: searchController
        bottomInset: 36  // the Add button rises above the bottom bar
        leadingInset: menuButton.x + menuButton.width + 8
        // The cloud backup's status; a tap restores a copy from the cloud.
        trailing: CloudSyncStatusButton {}
    }

    // The search and back hot keys open and close the bar on the home page.
    Connections {
        target: KeyActions
        function onOpenSearchBarRequested() { searchBar.focusField() }
        function onCloseSearchBarRequested() { searchBar.close() }
    }

    // The cloud backup starts with the home page; phones restore from backups shared into the
    // program while the home page lives.
    Component.onCompleted: {
        CloudBackup.start()
        if (FeatureToggle.isMobile)
            BackupController.startRestoreListener()
    }
    Component.onDestruction: BackupController.stopRestoreListener()
}
