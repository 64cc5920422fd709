import QtQuick
import QtQuick.Controls
import Cardloom

// The card body field: a borderless multi-line text area that mirrors its value (text,
// selection, pre-edit) into the content editor controller and takes the controller's changes
// back (BodyFieldLink). The keys of the body: control+A / control+E jump to the line's start /
// end, control+Z (command+Z on Apple platforms) undoes, control+shift+Z and control+Y (command+shift+Z on Apple
// platforms) redo, "]" steps over the closing brackets of the reference it is typed in, and
// while the reference suggestions are shown the arrows, tab and enter drive the pop-up.
FocusScope {
    id: root

    property ContentEditorController controller
    // The text area itself, e.g. to place the suggestions pop-up at its cursor rectangle.
    property alias textArea: area
    // The part of the field on screen, when it sits in a view that scrolls (empty: all of it).
    property rect visibleArea

    // Only the height follows the area. Asking a TextEdit for its implicit width makes it lay
    // out its whole text twice on every change (once unwrapped to measure it, once wrapped
    // again); the field always gets its width from the page.
    implicitHeight: area.implicitHeight

    readonly property bool _apple: Qt.platform.os === "osx" || Qt.platform.os === "ios"
    // The control key as Qt reports it (on Apple platforms Qt calls the command key "control").
    readonly property int _controlModifier: _apple ? Qt.MetaModifier : Qt.ControlModifier

    // The area and the controller show the same value (text, selection, pre-edit). Declared
    // before the area, it is completed after it, and only then gives it the controller's text.
    BodyFieldLink {
        id: link
        textArea: area
        controller: root.controller
    }

    Connections {
        target: root.controller
        function onFocusRequested() { area.forceActiveFocus() }
    }

    TextArea {
        id: area
        objectName: "contentTextArea"
        width: parent.width
        height: parent.height
        focus: true
        background: null
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        persistentSelection: true
        placeholderText: Tr.t("Content")
        font: S.cardContent.font
        color: S.cardContent.color

        onActiveFocusChanged: {
            if (!root.controller)
                return
            root.controller.focused = activeFocus
            // A field that gets the focus has a cursor, wherever it already stands.
            if (activeFocus)
                link.reportSelection()
        }

        Keys.onPressed: (event) => {
            const c = root.controller
            if (!c)
                return
            const mods = event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier
                                             | Qt.AltModifier | Qt.MetaModifier)
            if (mods === root._controlModifier && event.key === Qt.Key_A) {
                c.jumpToStartOfLine()
                event.accepted = true
            } else if (mods === root._controlModifier && event.key === Qt.Key_E) {
                c.jumpToEndOfLine()
                event.accepted = true
            } else if (mods === Qt.ControlModifier && event.key === Qt.Key_Z) {
                c.undo()
                event.accepted = true
            } else if ((mods === (Qt.ControlModifier | Qt.ShiftModifier) && event.key === Qt.Key_Z)
                       || (!root._apple && mods === Qt.ControlModifier && event.key === Qt.Key_Y)
                       || event.matches(StandardKey.Redo)) {
                // The area's own history is never used: redo is the controller's.
                c.redo()
                event.accepted = true
            } else if (event.text === "]" && (mods & ~Qt.ShiftModifier) === 0
                       && c.stepOverReferenceClose()) {
                // Typing the closing brackets of a reference steps over those already there.
                event.accepted = true
            } else if (c.suggestions && c.suggestions.hasPopped && mods === 0) {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
                    c.suggestions.moveSuggestionDown()
                    event.accepted = true
                } else if (event.key === Qt.Key_Up) {
                    c.suggestions.moveSuggestionUp()
                    event.accepted = true
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    c.suggestions.selectSuggestionItem()
                    event.accepted = true
                }
            }
        }

        // The mark-up shown formatted in place; the text stays the plain body.
        BodyHighlighter {
            id: highlighter
            objectName: "bodyHighlighter"
            textArea: area
            accentColor: Theme.accent
            textColor: area.color
            lineHeight: S.cardContent.lineHeight
        }
        BodyFormulaOverlay {
            objectName: "formulaOverlay"
            x: area.leftPadding
            y: area.topPadding
            width: area.width - area.leftPadding - area.rightPadding
            height: area.height - area.topPadding - area.bottomPadding
            highlighter: highlighter
            visibleArea: root.visibleArea.width > 0
                         ? Qt.rect(root.visibleArea.x - x, root.visibleArea.y - y,
                                   root.visibleArea.width, root.visibleArea.height)
                         : Qt.rect(0, 0, 0, 0)
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => contextMenu.popupAt(point.position)
        }
        TapHandler {
            acceptedDevices: PointerDevice.TouchScreen
            onLongPressed: contextMenu.popupAt(point.position)
        }

        Menu {
            id: contextMenu
            objectName: "contentContextMenu"
            background: PopupSurface {
                implicitWidth: 200
                implicitHeight: 48
            }

            function popupAt(position) {
                area.forceActiveFocus()
                popup(area, position.x, position.y)
            }

            MenuItem {
                objectName: "menuCut"
                text: Tr.t("Cut")
                enabled: area.selectedText.length > 0 && !area.readOnly
                onTriggered: area.cut()
            }
            MenuItem {
                objectName: "menuCopy"
                text: Tr.t("Copy")
                enabled: area.selectedText.length > 0
                onTriggered: area.copy()
            }
            MenuItem {
                objectName: "menuPaste"
                text: Tr.t("Paste")
                enabled: area.canPaste
                onTriggered: area.paste()
            }
            MenuItem {
                objectName: "menuSelectAll"
                text: Tr.t("Select all")
                enabled: area.length > 0
                onTriggered: area.selectAll()
            }
        }
    }
}
