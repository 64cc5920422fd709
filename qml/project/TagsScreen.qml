import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The tags tab: every tag some card carries with its number of cards, pinned tags first. A tap
// opens the tag's cards; the glyphs at a row's end pin or unpin it and rename it. Pinned rows
// are dragged into a new order (after a long press on phones); unpinned rows stay put.
Page {
    id: screen
    objectName: "tagsScreen"
    property TagsController controller

    readonly property bool mobile: Qt.platform.os === "android" || Qt.platform.os === "ios"

    header: WAppBar {
        objectName: "tagsBar"
        title: Tr.t("Tag") + "(" + (screen.controller ? screen.controller.count : 0) + ")"
    }

    background: Rectangle { color: Theme.background }

    function rename(name) {
        renameDialog.oldName = name
        renameField.text = name
        renameDialog.open()
        renameField.forceActiveFocus()
        renameField.selectAll()
    }

    ListView {
        id: list
        objectName: "tagList"
        anchors.fill: parent
        model: screen.controller
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Rows of reading width, centred on wide windows.
        readonly property real rowWidth: Math.min(width, 720)
        footer: Item { width: 1; height: 80 }
        ScrollBar.vertical: ScrollBar {}
        moveDisplaced: Transition {
            NumberAnimation { properties: "y"; duration: 120 }
        }

        delegate: Item {
            id: cell
            required property int index
            required property string tagId
            required property string name
            required property int cardCount
            required property bool pinned
            width: list.width
            height: 52

            DropArea {
                anchors.fill: parent
                keys: ["tag"]
                onEntered: drag => screen.controller.moveRow(drag.source.rowIndex, cell.index)
            }

            MouseArea {
                id: dragArea
                objectName: "tagRow_" + cell.name
                x: row.x
                width: row.width
                height: parent.height
                property bool held: false
                pressAndHoldInterval: 500
                drag.target: held ? row : undefined
                drag.axis: Drag.YAxis
                cursorShape: held ? Qt.ClosedHandCursor : Qt.PointingHandCursor
                onPressed: if (!screen.mobile && cell.pinned) held = true
                onPressAndHold: if (cell.pinned) held = true
                onReleased: {
                    if (!held)
                        return
                    held = false
                    screen.controller.finishMove(cell.tagId)
                }
                onCanceled: held = false
                onClicked: Navigation.toCardsOfTagScreen(cell.name)
            }

            Rectangle {
                id: row
                objectName: "tagRowContent"
                property int rowIndex: cell.index
                x: (list.width - list.rowWidth) / 2 + 8
                y: 2
                width: list.rowWidth - 16
                height: cell.height - 4
                radius: Theme.radius
                color: dragArea.held ? Qt.lighter(Theme.cardColor, Theme.dark ? 1.3 : 0.97)
                                     : Theme.cardColor
                border.color: dragArea.held ? Theme.accent : "transparent"
                Drag.active: dragArea.held
                Drag.source: row
                Drag.keys: ["tag"]
                Drag.hotSpot.x: width / 2
                Drag.hotSpot.y: height / 2
                states: State {
                    when: dragArea.held
                    ParentChange { target: row; parent: list }
                    PropertyChanges { target: row; z: 2 }
                }

                Label {
                    objectName: "tagLabel"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: actions.left
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: cell.name + "(" + cell.cardCount + ")"
                    font: S.subtitle1.font
                    color: Theme.textColor
                }

                Row {
                    id: actions
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    ToolButton {
                        objectName: "pinButton"
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/Cardloom/icons/format-vertical-align-top.svg"
                        icon.color: cell.pinned ? Theme.accent : Theme.textColor
                        opacity: cell.pinned ? 1 : 0.4
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: cell.pinned ? Tr.t("Unpin") : Tr.t("Pin to top")
                        onClicked: screen.controller.togglePin(cell.tagId)
                    }
                    ToolButton {
                        objectName: "renameButton"
                        focusPolicy: Qt.NoFocus
                        icon.source: "qrc:/Cardloom/icons/pencil-outline.svg"
                        icon.color: Theme.textColor
                        opacity: 0.4
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: Tr.t("Rename")
                        onClicked: screen.rename(cell.name)
                    }
                }
            }
        }
    }

    Label {
        objectName: "noTags"
        anchors.centerIn: parent
        visible: !!screen.controller && screen.controller.count === 0
        text: Tr.t("No tags yet")
        opacity: 0.4
    }

    // Untitled: the field says what it is.
    Dialog {
        id: renameDialog
        objectName: "renameDialog"
        property string oldName
        modal: true
        anchors.centerIn: parent
        background: PopupSurface {}
        TextField {
            id: renameField
            objectName: "renameField"
            implicitWidth: Math.min(320, screen.width - 80)
            onAccepted: okButton.clicked()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "renameCancel"
                text: qsTranslate("Messages", "Cancel")
                flat: true
                opacity: 0.5
                onClicked: renameDialog.close()
            }
            Button {
                id: okButton
                objectName: "renameOk"
                text: qsTranslate("Messages", "Ok")
                flat: true
                highlighted: true
                onClicked: {
                    screen.controller.updateNameOfTag(renameDialog.oldName, renameField.text)
                    renameDialog.close()
                }
            }
        }
    }
}
