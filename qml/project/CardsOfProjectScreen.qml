import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// One project as folders of cards ("/cards_of_project"). Folders open and close; folders and
// cards are dragged into a new order or another folder, by their handle with a mouse or after a
// long press anywhere on them; a line shows where the drop lands. Folders are added, edited and
// removed; a card is moved to another folder, taken out of the project or opened.
Page {
    id: screen
    objectName: "cardsOfProjectScreen"
    property CardsOfProjectController controller
    property var argument

    // The drag in progress: the row dragged (-1: none), the row under the pointer and which
    // half of it, and where the pointer is in the list's content.
    property int dragRow: -1
    property int hoverRow: -1
    property bool hoverUpper: true
    property real dragX: 0
    property real dragY: 0
    property int indicatorRow: -1
    property string dragLabel: ""
    readonly property bool dragging: dragRow >= 0
    readonly property bool handles: !FeatureToggle.isMobile

    background: Rectangle { color: Theme.background }

    header: WAppBar {
        objectName: "cardsOfProjectBar"
        titleSpacing: 0
        title: screen.controller ? ProjectViewModel.styledName(screen.controller.projectName, Theme.accent)
                                   + "(" + screen.controller.cardsCount + ")" : ""
        titleFormat: Text.StyledText
        leading: [
            BarAction {
                objectName: "backButton"
                iconName: "arrow-left"
                onClicked: Router.back()
            }
        ]
        actions: [
            BarAction {
                objectName: "copyMarkdownButton"
                iconName: "content-copy"
                glyphColor: Theme.secondaryTextColor
                tip: Tr.t("Copy as Markdown")
                onClicked: screen.controller.copyAsMarkdown()
            },
            BarAction {
                objectName: "addFolderButton"
                iconName: "folder-plus-outline"
                glyphColor: Theme.secondaryTextColor
                tip: Tr.t("Add folder")
                onClicked: addFolderDialog.openWith("", "")
            }
        ]
    }

    // --- Dragging

    // Positions are in the list's content; a pointer beside the list aims at nothing, and
    // letting go there moves nothing.
    function startDrag(row, label, point) {
        dragRow = row
        dragLabel = label
        moveDrag(point)
    }
    function moveDrag(point) {
        if (!dragging)
            return
        const yInContent = point.y
        dragX = point.x
        dragY = yInContent
        if (point.x < 0 || point.x > list.width) {
            hoverRow = -1
            indicatorRow = -1
            return
        }
        let row = list.indexAt(list.width / 2, yInContent)
        let upper = true
        if (row < 0) {
            // Above the first row or below the last.
            row = yInContent < 0 ? 0 : list.count - 1
            upper = yInContent < 0
        } else {
            const item = list.itemAtIndex(row)
            upper = item ? yInContent - item.y < item.height / 2 : true
        }
        hoverRow = row
        hoverUpper = upper
        const target = controller.dropTarget(dragRow, row, upper)
        indicatorRow = target.valid ? target.indicatorRow : -1
    }
    function endDrag(drop) {
        if (!dragging)
            return
        const source = dragRow
        dragRow = -1
        indicatorRow = -1
        if (drop && hoverRow >= 0)
            controller.drop(source, hoverRow, hoverUpper)
    }
    // The y of the drop line in the list's content.
    function indicatorY() {
        if (indicatorRow < 0)
            return 0
        if (indicatorRow < list.count) {
            const item = list.itemAtIndex(indicatorRow)
            return item ? item.y : 0
        }
        const last = list.itemAtIndex(list.count - 1)
        return last ? last.y + last.height - 12 : 0
    }

    // Scrolls while a drag is held near the top or bottom edge.
    Timer {
        interval: 30
        repeat: true
        running: screen.dragging
        onTriggered: {
            const before = list.contentY
            const after = screen.controller.autoScrolledY(screen.dragY - before, list.height,
                                                          before, list.originY, list.contentHeight)
            if (after === before)
                return
            list.contentY = after
            screen.moveDrag(Qt.point(screen.dragX, screen.dragY + after - before))
        }
    }

    // A drag handle (three lines): pressing it starts the drag at once.
    component DragHandle: Item {
        id: handle
        property int rowIndex
        property string label
        property alias areaName: handleArea.objectName
        width: 32
        height: 32
        visible: screen.handles
        Image {
            anchors.centerIn: parent
            width: 20
            height: 20
            source: "qrc:/Cardloom/icons/drag-horizontal-variant.svg"
            sourceSize: Qt.size(40, 40)
            opacity: 0.45
        }
        MouseArea {
            id: handleArea
            anchors.fill: parent
            cursorShape: Qt.OpenHandCursor
            preventStealing: true
            onPressed: (mouse) => screen.startDrag(handle.rowIndex, handle.label,
                                                   mapToItem(list.contentItem, mouse.x, mouse.y))
        }
    }

    // A glyph button of a row.
    component RowGlyph: ToolButton {
        property string iconName
        property string tip
        focusPolicy: Qt.NoFocus
        implicitWidth: 36
        implicitHeight: 36
        icon.source: "qrc:/Cardloom/icons/" + iconName + ".svg"
        icon.width: 20
        icon.height: 20
        icon.color: Theme.textColor
        opacity: 0.5
        ToolTip.visible: tip.length > 0 && hovered
        ToolTip.delay: 500
        ToolTip.text: tip
    }

    ListView {
        id: list
        objectName: "folderList"
        anchors.fill: parent
        anchors.topMargin: 8
        clip: true
        model: screen.controller ? screen.controller.rows : null
        boundsBehavior: Flickable.StopAtBounds
        interactive: !screen.dragging
        cacheBuffer: 800
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property string folderId
            required property string name
            required property string description
            required property int cardCount
            required property bool expanded
            required property string cardId
            required property bool lastOfFolder

            objectName: kind + "Row_" + index
            width: list.width
            height: body.height + (lastOfFolder ? 12 : 0)
            opacity: screen.dragRow === index ? 0.4 : 1

            // The folder's box: rounded at its top and bottom rows, a light shadow below.
            Item {
                x: 12
                width: parent.width - 24
                height: body.height
                Rectangle {
                    visible: row.lastOfFolder
                    anchors.fill: parent
                    anchors.topMargin: row.kind === "folder" ? 1 : -4
                    anchors.bottomMargin: -1
                    radius: 4
                    color: Theme.dark ? "#40000000" : "#1f000000"
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: row.kind === "folder" ? 0 : -4
                    anchors.bottomMargin: row.lastOfFolder ? 0 : -4
                    radius: 4
                    color: Theme.cardColor
                }
            }

            // Long press anywhere on the row (touch) starts a drag; a tap opens a card.
            MouseArea {
                id: rowArea
                objectName: "rowArea"
                x: 12
                width: parent.width - 24
                height: body.height
                enabled: row.kind !== "hint"
                pressAndHoldInterval: 500
                preventStealing: screen.dragRow === row.index
                onClicked: if (row.kind === "card") screen.controller.openCard(row.cardId)
                onPressAndHold: (mouse) => screen.startDrag(row.index, row.name,
                                                            mapToItem(list.contentItem, mouse.x, mouse.y))
            }

            Item {
                id: body
                x: 12
                width: parent.width - 24
                height: row.kind === "folder" ? folderHeading.implicitHeight + 12
                      : row.kind === "card" ? cardLine.implicitHeight + 12
                      : hint.implicitHeight + 20

                // Folder heading: handle on top, name(count), description, delete, edit, arrow.
                ColumnLayout {
                    id: folderHeading
                    visible: row.kind === "folder"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 4
                    spacing: 0
                    DragHandle {
                        areaName: "folderDragHandle"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: screen.handles ? 18 : 0
                        rowIndex: row.index
                        label: row.name
                    }
                    RowLayout {
                        Layout.leftMargin: 12
                        Layout.rightMargin: 4
                        spacing: 0
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "folderName"
                                Layout.fillWidth: true
                                text: row.name + "(" + row.cardCount + ")"
                                elide: Text.ElideRight
                                font.pixelSize: 16
                                font.weight: Font.Medium
                                color: Theme.textColor
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: row.kind === "folder" && row.description.length > 0
                                text: row.description
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: Theme.secondaryTextColor
                            }
                        }
                        RowGlyph {
                            objectName: "removeFolderButton"
                            iconName: "delete-outline"
                            icon.width: 18
                            icon.height: 18
                            tip: Tr.t("Remove folder")
                            onClicked: screen.askRemoveFolder(row.folderId)
                        }
                        RowGlyph {
                            objectName: "editFolderButton"
                            iconName: "pencil-outline"
                            tip: Tr.t("Edit project")
                            onClicked: screen.editFolder(row.folderId)
                        }
                        RowGlyph {
                            objectName: "expandButton"
                            iconName: row.expanded ? "chevron-up" : "chevron-down"
                            tip: row.expanded ? Tr.t("Collapse") : Tr.t("Expand")
                            onClicked: screen.controller.setFolderExpansion(row.folderId, !row.expanded)
                        }
                    }
                }

                // A card: a thin line above; handle, title and body line, delete and move.
                Rectangle {
                    visible: row.kind === "card"
                    x: 12
                    width: parent.width - 24
                    height: 1
                    color: Theme.dividerColor
                }
                RowLayout {
                    id: cardLine
                    visible: row.kind === "card"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: screen.handles ? 0 : 12
                    anchors.rightMargin: 4
                    spacing: 0
                    DragHandle {
                        areaName: "cardDragHandle"
                        Layout.alignment: Qt.AlignVCenter
                        rowIndex: row.index
                        label: row.name
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "cardTitle"
                            Layout.fillWidth: true
                            text: row.name
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            color: Theme.textColor
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: row.kind === "card" && row.description.length > 0
                            text: row.description
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 13
                            color: Theme.secondaryTextColor
                        }
                    }
                    RowGlyph {
                        objectName: "removeCardButton"
                        iconName: "delete-outline"
                        icon.width: 18
                        icon.height: 18
                        tip: Tr.t("Remove from project")
                        onClicked: screen.askRemoveCard(row.cardId, row.name)
                    }
                    RowGlyph {
                        objectName: "moveCardButton"
                        iconName: "wrap"
                        tip: Tr.t("Move to folder")
                        onClicked: moveDialog.openFor(row.cardId, row.folderId)
                    }
                }

                // A folder without cards.
                Row {
                    id: hint
                    visible: row.kind === "hint"
                    anchors.centerIn: parent
                    spacing: 4
                    Label {
                        objectName: "emptyFolderHint"
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.t("Add cards to the project by ")
                        color: Theme.secondaryTextColor
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        source: "qrc:/Cardloom/icons/playlist-plus.svg"
                        sourceSize: Qt.size(40, 40)
                        opacity: 0.6
                    }
                }
            }
        }

        // Where the drop lands.
        Rectangle {
            objectName: "dropIndicator"
            parent: list.contentItem
            visible: screen.dragging && screen.indicatorRow >= 0
            x: 16
            width: list.width - 32
            height: 3
            radius: 1.5
            y: screen.indicatorY() - 1.5
            color: Theme.accent
            z: 10
        }
        // What is being dragged, under the pointer.
        Rectangle {
            objectName: "dragGhost"
            parent: list.contentItem
            visible: screen.dragging
            x: 40
            width: Math.min(list.width - 80, ghostLabel.implicitWidth + 32)
            height: 36
            y: screen.dragY - height / 2
            radius: 4
            color: Theme.cardColor
            border.color: Theme.accent
            opacity: 0.92
            z: 11
            Label {
                id: ghostLabel
                anchors.centerIn: parent
                width: parent.width - 24
                text: screen.dragLabel
                elide: Text.ElideRight
                color: Theme.textColor
            }
        }
    }

    // Follows the pointer from the press that starts a drag to its release. It watches beside
    // the row that takes the press instead of through it, so the drag goes on when auto-scrolling
    // carries that row out of the list and its delegate is destroyed. It lies above the list so
    // that it sees the press before a row takes it (a press already taken is not offered).
    Item {
        anchors.fill: list
        z: 1
        PointHandler {
            id: dragPointer
            onPointChanged: {
                // A release resets the point to nothing, after the handler turned inactive.
                if (screen.dragging && active)
                    screen.moveDrag(list.contentItem.mapFromItem(null, point.scenePosition))
            }
            onGrabChanged: (transition, eventPoint) => {
                if (transition === PointerDevice.CancelGrabPassive) {
                    screen.endDrag(false)
                } else if (transition === PointerDevice.UngrabPassive && screen.dragging) {
                    // A mouse let go: it drops where the button came up.
                    screen.moveDrag(list.contentItem.mapFromItem(null, eventPoint.scenePosition))
                    screen.endDrag(true)
                }
            }
            // A finger lifted ends the touch without an ungrab: it drops where it last was. A
            // cancel turns the handler inactive just before it says so, hence the wait.
            onActiveChanged: {
                if (!active)
                    Qt.callLater(screen.endDrag, true)
            }
        }
    }

    Label {
        objectName: "projectMissing"
        anchors.centerIn: parent
        visible: screen.controller !== null && !screen.controller.found
        text: Tr.t("Project not found")
        color: Theme.secondaryTextColor
    }

    // --- Dialogs

    function askRemoveFolder(folderId) {
        if (controller.folderHasCards(folderId)) {
            UserMessages.showError(Tr.t("The folder is not empty"))
            return
        }
        UserMessages.showSimpleDialog(Tr.t("Remove folder"), controller.folderName(folderId),
                                      function (close) {
            controller.removeEmptyFolder(folderId)
            close()
        })
    }
    function askRemoveCard(cardId, title) {
        UserMessages.showSimpleDialog(Tr.t("Remove from project"), title, function (close) {
            controller.deleteMetaCardFromProject(cardId)
            close()
        })
    }
    function editFolder(folderId) {
        controller.startEditFolder(folderId)
        editFolderDialog.folderId = folderId
        editFolderDialog.openWith(controller.editTitle, controller.editDescription)
    }

    FolderFormDialog {
        id: addFolderDialog
        objectName: "addFolderDialog"
        parent: Overlay.overlay
        title: Tr.t("Add folder")
        onSubmit: (name, description) => {
            screen.controller.folderTitle = name
            screen.controller.folderDescription = description
            screen.controller.addNewFolder()
        }
    }
    FolderFormDialog {
        id: editFolderDialog
        objectName: "editFolderDialog"
        property string folderId
        parent: Overlay.overlay
        title: Tr.t("Edit project")
        onSubmit: (name, description) => {
            screen.controller.editTitle = name
            screen.controller.editDescription = description
            screen.controller.editFolder(folderId)
        }
    }
    AddToFolderDialog {
        id: moveDialog
        parent: Overlay.overlay
        controller: screen.controller
    }
}
