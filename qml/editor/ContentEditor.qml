import QtQuick
import QtQuick.Controls
import Cardloom

// The card body field: a borderless multi-line text area that mirrors its value (text,
// selection, pre-edit) into the content editor controller and takes the controller's changes
// back. The keys of the body: control+A / control+E jump to the line's start / end, control+Z
// (command+Z on Apple platforms) undoes, control+shift+Z and control+Y (command+shift+Z on Apple
// platforms) redo, "]" steps over the closing brackets of the reference it is typed in, and
// while the reference suggestions are shown the arrows, tab and enter drive the pop-up.
FocusScope {
    id: root

    property ContentEditorController controller
    // The text area itself, e.g. to place the suggestions pop-up at its cursor rectangle.
    property alias textArea: area

    implicitWidth: area.implicitWidth
    implicitHeight: area.implicitHeight

    // True while the controller's value is being written into the area: those changes are not
    // reported back.
    property bool _applying: false
    // The area reports its text only once it is complete.
    property bool _ready: false
    readonly property bool _apple: Qt.platform.os === "osx" || Qt.platform.os === "ios"
    // The control key as Qt reports it (on Apple platforms Qt calls the command key "control").
    readonly property int _controlModifier: _apple ? Qt.MetaModifier : Qt.ControlModifier

    // The field's value as the controller sees it: the pre-edit counts as composed text at the
    // cursor, with the cursor at its end.
    function _fieldValue() {
        const preedit = area.preeditText
        const cursor = area.cursorPosition
        const anchor = cursor === area.selectionStart ? area.selectionEnd : area.selectionStart
        if (preedit.length === 0)
            return { text: area.text, anchor: anchor, cursor: cursor, composingStart: -1,
                     composingEnd: -1 }
        const text = area.text.substring(0, cursor) + preedit + area.text.substring(cursor)
        const end = cursor + preedit.length
        return { text: text, anchor: end, cursor: end, composingStart: cursor,
                 composingEnd: end }
    }

    function _report(typed) {
        if (_applying || !_ready || !controller)
            return
        const v = _fieldValue()
        // Re-formatting the text (highlighting) also reports a text change: not typing.
        if (v.text === controller.text)
            typed = false
        controller.updateFromField(v.text, v.anchor, v.cursor, v.composingStart, v.composingEnd)
        if (typed)
            controller.insertRightPairOfReferenceIfPossible()
    }

    // Writes the controller's value into the area, changing only the part of the text that
    // differs so the document (and its highlighting) is touched as little as possible.
    function _apply() {
        if (!controller || !_ready)
            return
        const v = _fieldValue()
        const text = controller.text
        const cursor = controller.cursorPosition
        const anchor = cursor === controller.selectionStart ? controller.selectionEnd
                                                            : controller.selectionStart
        if (text === v.text && (cursor < 0 || (cursor === v.cursor && anchor === v.anchor)))
            return
        if (area.preeditText.length > 0 && text === v.text)
            return
        _applying = true
        try {
            const old = area.text
            if (old !== text) {
                let prefix = 0
                const shortest = Math.min(old.length, text.length)
                while (prefix < shortest && old.charCodeAt(prefix) === text.charCodeAt(prefix))
                    ++prefix
                let suffix = 0
                while (suffix < shortest - prefix
                       && old.charCodeAt(old.length - 1 - suffix)
                          === text.charCodeAt(text.length - 1 - suffix))
                    ++suffix
                if (old.length - suffix > prefix)
                    area.remove(prefix, old.length - suffix)
                if (text.length - suffix > prefix)
                    area.insert(prefix, text.substring(prefix, text.length - suffix))
            }
            if (cursor >= 0 && anchor >= 0 && cursor <= text.length && anchor <= text.length)
                area.select(anchor, cursor)
        } finally {
            _applying = false
        }
    }

    onControllerChanged: _apply()
    Component.onCompleted: {
        _ready = true
        _apply()
    }

    Connections {
        target: root.controller
        function onValueChanged() { root._apply() }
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

        onTextChanged: root._report(true)
        onCursorPositionChanged: root._report(false)
        onSelectionStartChanged: root._report(false)
        onSelectionEndChanged: root._report(false)
        onPreeditTextChanged: root._report(false)
        onActiveFocusChanged: {
            if (!root.controller)
                return
            root.controller.focused = activeFocus
            // A field that gets the focus has a cursor, wherever it already stands.
            if (activeFocus)
                root._report(false)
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
