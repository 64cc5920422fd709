import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The trash: the deleted cards, most recently deleted first, whole and selectable, each stamped
// with its time of deletion. A card can be restored or deleted for good; the bar empties the
// whole trash. Every action asks first.
Page {
    id: screen
    objectName: "trashScreen"
    property var controller
    property var argument

    readonly property int count: controller ? controller.count : 0
    // The trash is read off the window's thread when the screen opens.
    readonly property bool loading: controller ? controller.loading : false

    focus: true
    Component.onCompleted: forceActiveFocus()
    StackView.onActivated: forceActiveFocus()
    Keys.onLeftPressed: Router.back()

    function clearAll() {
        UserMessages.showSimpleDialog(Tr.t("Clear trash forever?"), "", function (close) {
            if (!screen.controller.clear())
                return
            close()
        })
    }
    // The rows go at once; the file is compacted off the window's thread, behind this dialog.
    BusyDialog {
        objectName: "clearingDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        visible: screen.controller ? screen.controller.compacting : false
        text: Tr.t("Clearing the trash")
    }
    Connections {
        target: screen.controller
        function onCleared() { UserMessages.showInfo(Tr.t("Clear successfully")) }
    }
    function deleteForever(cardId, title) {
        UserMessages.showSimpleDialog(Tr.t("Delete forever?"), title, function (close) {
            if (!screen.controller.deleteForever(cardId))
                return
            UserMessages.showInfo(Tr.t("Delete successfully"))
            close()
        })
    }
    function restore(cardId, title) {
        UserMessages.showSimpleDialog(Tr.t("Restore card?"), title, function (close) {
            // A failed restore changes nothing: the card and the dialog stay.
            if (!screen.controller.restore(cardId))
                return
            UserMessages.showInfo(Tr.t("Restore successfully"))
            close()
        })
    }

    header: WAppBar {
        objectName: "trashBar"
        titleSpacing: 0
        title: screen.loading ? Tr.t("Trash") : Tr.t("Trash") + "(" + screen.count + ")"
        leading: [
            BarAction {
                objectName: "backButton"
                iconName: "arrow-left"
                onClicked: Router.back()
            }
        ]
        actions: [
            BarAction {
                objectName: "clearTrashButton"
                iconName: "delete-outline"
                enabled: screen.count > 0
                opacity: enabled ? 0.5 : 0.2
                onClicked: screen.clearAll()
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    Label {
        objectName: "emptyTrash"
        anchors.centerIn: parent
        visible: !screen.loading && screen.count === 0
        text: Tr.t("Trash is empty")
        opacity: 0.4
    }

    ListView {
        id: list
        objectName: "trashList"
        anchors.fill: parent
        model: screen.controller ? screen.controller.cards : null
        boundsBehavior: Flickable.StopAtBounds
        // Tiles are read whole: a line of reading width, centred on wide windows.
        readonly property real tileWidth: Math.min(width, 820)
        header: Item { width: 1; height: 8 }
        footer: Item { width: 1; height: 40 }
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell
            required property string cardId
            required property string title
            required property string content
            required property var tags
            required property var createdAt
            required property var updatedAt
            width: list.width
            implicitHeight: tile.implicitHeight + Theme.cardMarginTop + Theme.cardMarginBottom
            height: implicitHeight
            WCard {
                id: tile
                objectName: "trashCard"
                x: (list.width - list.tileWidth) / 2 + Theme.cardMarginLeft
                y: Theme.cardMarginTop
                width: list.tileWidth - Theme.cardMarginLeft - Theme.cardMarginRight
                cardId: cell.cardId
                title: cell.title
                content: cell.content
                tags: cell.tags
                createdAt: cell.createdAt
                updatedAt: cell.updatedAt
                contentLines: 9999
                showYearPrefix: true
                selectable: true
                onTagTapped: name => Navigation.toCardsOfTagScreen(name)
                belowActions: [
                    WCardAction {
                        objectName: "deleteForeverAction"
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: Tr.t("Delete forever")
                        glyph: IconImage {
                            width: 22
                            height: 22
                            sourceSize: Qt.size(44, 44)
                            source: "qrc:/Cardloom/icons/delete-outline.svg"
                            color: Theme.textColor
                        }
                        onPressedAction: screen.deleteForever(cell.cardId, cell.title)
                    },
                    WCardAction {
                        objectName: "restoreAction"
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: Tr.t("Restore")
                        glyph: IconImage {
                            width: 22
                            height: 22
                            sourceSize: Qt.size(44, 44)
                            source: "qrc:/Cardloom/icons/restore.svg"
                            color: Theme.textColor
                        }
                        onPressedAction: screen.restore(cell.cardId, cell.title)
                    }
                ]
            }
        }
    }
}
