import QtQuick
import QtQuick.Controls
import Cardloom

// The body of the edit screen: one card-like panel scrolling as a whole, with the parents row,
// the tags row, a divider, the title, the body and room below it for the command bar.
Flickable {
    id: page
    property var controller
    readonly property alias titleField: title
    readonly property alias contentEditor: body

    contentWidth: width
    contentHeight: panel.height + 2 * panel.y
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    function focusBodyEnd() {
        const area = body.textArea
        area.forceActiveFocus(Qt.MouseFocusReason)
        area.cursorPosition = area.length
    }

    // Keeps a rectangle of an item inside the panel visible (the cursor while typing).
    function ensureVisible(item, rect) {
        if (!item || height <= 0)
            return
        const top = item.mapToItem(page.contentItem, rect.x, rect.y).y
        const bottom = top + rect.height
        if (top < contentY)
            contentY = Math.max(0, top - 8)
        else if (bottom > contentY + height - 72)
            contentY = Math.min(Math.max(0, contentHeight - height), bottom - height + 72)
    }

    Rectangle {
        id: panel
        objectName: "editPanel"
        x: FeatureToggle.isLargeScreen ? 16 : 8
        y: FeatureToggle.isLargeScreen ? 12 : 6
        width: page.width - 2 * x
        height: column.implicitHeight + 24
        radius: Theme.radius
        color: Theme.cardColor
        border.color: Theme.dividerColor
        border.width: Theme.dark ? 0 : 1

        Column {
            id: column
            x: 16
            y: 12
            width: panel.width - 32
            spacing: 0

            FromCardsInput {
                objectName: "parentsRow"
                width: column.width
                card: page.controller
            }
            TagInput {
                objectName: "tagsRow"
                width: column.width
                card: page.controller
            }
            Rectangle {
                width: column.width
                height: 1
                color: Theme.dividerColor
            }
            Item { width: 1; height: 4 }
            TitleOfCard {
                id: title
                objectName: "titleField"
                width: column.width
                card: page.controller
                onCursorMoved: rect => page.ensureVisible(title, rect)
                onEnterPressed: body.textArea.forceActiveFocus()
            }
            Item { width: 1; height: FeatureToggle.isLargeScreen ? 16 : 8 }
            ContentEditor {
                id: body
                objectName: "contentEditor"
                width: column.width
                controller: page.controller ? page.controller.contentController : null
                // What of the body the page shows now.
                visibleArea: Qt.rect(0, page.contentY - panel.y - column.y - y, width, page.height)
            }
            // Room for the command bar; a click here puts the cursor at the body's end.
            Item {
                objectName: "belowBody"
                width: column.width
                height: 320
                TapHandler {
                    onTapped: page.focusBodyEnd()
                }
            }
        }
    }

    // The screen below the panel, when the panel is shorter than the screen: a click there too
    // puts the cursor at the body's end.
    Item {
        y: panel.y + panel.height
        width: page.width
        height: Math.max(0, page.height - y)
        TapHandler {
            onTapped: page.focusBodyEnd()
        }
    }

    Connections {
        target: body.textArea
        function onCursorRectangleChanged() {
            if (body.textArea.activeFocus)
                page.ensureVisible(body.textArea, body.textArea.cursorRectangle)
        }
    }
}
