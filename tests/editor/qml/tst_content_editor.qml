import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "ContentEditor"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: editorComponent
        ContentEditor {
            width: 400
            height: 300
        }
    }

    // The body in a view that scrolls, as on the edit screen.
    Component {
        id: scrolledEditorComponent
        Flickable {
            id: view
            property alias editor: body
            width: 400
            height: 300
            contentWidth: width
            contentHeight: body.height
            clip: true
            Rectangle {
                width: view.width
                height: Math.max(view.height, body.height)
                color: Theme.background
            }
            ContentEditor {
                id: body
                width: view.width
                visibleArea: Qt.rect(0, view.contentY, view.width, view.height)
            }
        }
    }

    Component {
        id: backdropComponent
        Rectangle {
            width: 400
            height: 300
            color: Theme.background
        }
    }

    function makeEditor(text, titles) {
        const controller = TestData.makeContentEditorController(text, titles || [])
        const editor = createTemporaryObject(editorComponent, testCase, { controller: controller })
        editor.textArea.forceActiveFocus()
        return editor
    }

    function test_typing_reaches_controller() {
        const editor = makeEditor("")
        const c = editor.controller
        keyClick("a")
        keyClick("b")
        compare(c.text, "ab")
        compare(c.cursorPosition, 2)
        compare(TestData.undoSteps(c), 2)
        keyClick(Qt.Key_Left)
        compare(c.cursorPosition, 1)
        compare(c.text, "ab")
        compare(TestData.undoSteps(c), 2)  // moving the cursor records nothing
    }

    function test_initial_text_shown_without_a_step() {
        const editor = makeEditor("hello")
        compare(editor.textArea.text, "hello")
        compare(TestData.undoSteps(editor.controller), 0)
    }

    function test_undo_with_control_z() {
        const editor = makeEditor("")
        keyClick("a")
        keyClick("b")
        const undoModifier = Qt.ControlModifier  // command on Apple platforms
        keyClick(Qt.Key_Z, undoModifier)
        compare(editor.textArea.text, "a")
        compare(editor.controller.text, "a")
        keyClick(Qt.Key_Z, undoModifier)
        compare(editor.textArea.text, "")
        // Typing after undo goes on from the restored text.
        keyClick("x")
        compare(editor.controller.text, "x")
    }

    function test_line_jumps() {
        const editor = makeEditor("one\ntwo\nthree")
        editor.textArea.cursorPosition = 5  // inside "two"
        keyClick(Qt.Key_A, Qt.ControlModifier)
        compare(editor.textArea.cursorPosition, 4)
        compare(editor.controller.cursorPosition, 4)
        keyClick(Qt.Key_E, Qt.ControlModifier)
        compare(editor.textArea.cursorPosition, 7)
        compare(editor.textArea.text, "one\ntwo\nthree")
    }

    function test_typed_brackets_close_and_open_suggestions() {
        const editor = makeEditor("", ["Alpha", "Alpine", "Beta"])
        const c = editor.controller
        keyClick("[")
        verify(!c.suggestions.hasPopped)
        keyClick("[")
        compare(editor.textArea.text, "[[]]")
        compare(editor.textArea.cursorPosition, 2)
        verify(c.suggestions.hasPopped)
        keyClick("A")
        keyClick("l")
        compare(c.suggestions.suggestionTitles, ["Alpha", "Alpine"])
    }

    // Arrows, tab and enter go to the pop-up only while it is shown.
    function test_popup_keys() {
        const editor = makeEditor("x\ny", ["Alpha", "Alpine"])
        const c = editor.controller
        editor.textArea.cursorPosition = 0
        keyClick(Qt.Key_Down)
        compare(editor.textArea.cursorPosition, 2)  // moved to the next line
        keyClick(Qt.Key_Up)
        compare(editor.textArea.cursorPosition, 0)

        keyClick("[")
        keyClick("[")
        keyClick("A")
        verify(c.suggestions.hasPopped)
        const cursor = editor.textArea.cursorPosition
        compare(c.suggestions.highlighted, -1)
        keyClick(Qt.Key_Down)
        compare(c.suggestions.highlighted, 0)
        keyClick(Qt.Key_Tab)
        compare(c.suggestions.highlighted, 1)
        keyClick(Qt.Key_Up)
        compare(c.suggestions.highlighted, 0)
        compare(editor.textArea.cursorPosition, cursor)
        keyClick(Qt.Key_Return)
        verify(!c.suggestions.hasPopped)
        compare(editor.textArea.text, "[[Alpha]]x\ny")
        compare(editor.textArea.cursorPosition, 9)

        // Closed again: enter is a line break, tab a tab.
        keyClick(Qt.Key_Return)
        compare(editor.textArea.text, "[[Alpha]]\nx\ny")
    }

    // The characters of a composition become one history step when it is committed.
    function test_composition_is_one_step() {
        const editor = makeEditor("a")
        const c = editor.controller
        editor.textArea.cursorPosition = 1
        const before = TestData.undoSteps(c)
        TestData.sendPreedit(editor.textArea, "n")
        compare(c.text, "an")
        TestData.sendPreedit(editor.textArea, "ni")
        TestData.sendPreedit(editor.textArea, "nih")
        compare(c.text, "anih")
        compare(TestData.undoSteps(c), before)
        TestData.sendCommit(editor.textArea, "你好")
        compare(editor.textArea.text, "a你好")
        compare(c.text, "a你好")
        compare(c.cursorPosition, 3)
        compare(TestData.undoSteps(c), before + 1)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.textArea.text, "a")
    }

    // A formula after the pre-edit moves along with the text while the composition goes on.
    function test_formula_follows_preedit() {
        const editor = makeEditor("ab $$x^2$$ c")
        const area = editor.textArea
        area.cursorPosition = 1
        const overlay = findChild(area, "formulaOverlay")
        tryVerify(() => overlay.count === 1, 30000)
        const before = overlay.formulaRects()[0]
        compare(before.position, 3)
        // The picture sits where the first "$" is laid out.
        const reserved = area.positionToRectangle(3)
        verify(Math.abs(before.x - reserved.x) < 1)

        TestData.sendPreedit(area, "nihao")
        const during = overlay.formulaRects()[0]
        verify(during.x > before.x + 10)
        compare(during.y, before.y)
        TestData.sendPreedit(area, "")
        compare(overlay.formulaRects()[0].x, before.x)
    }

    // Copying gives the body, marks and formula sources included.
    function test_copy_gives_body() {
        const body = "a **b** $$x$$ *c*"
        const editor = makeEditor(body)
        editor.textArea.cursorPosition = 1
        tryVerify(() => findChild(editor.textArea, "formulaOverlay").count === 1, 30000)
        editor.textArea.selectAll()
        editor.textArea.copy()
        const other = createTemporaryQmlObject("import QtQuick; TextEdit {}", testCase)
        other.paste()
        compare(other.text, body)
    }

    // The context menu offers cut, copy, paste and select all.
    function test_context_menu() {
        const body = "one **two** three"
        const editor = makeEditor(body)
        const menu = findChild(editor.textArea, "contentContextMenu")
        mouseClick(editor.textArea, 10, 5, Qt.RightButton)
        tryVerify(() => menu.opened)
        verify(!menu.itemAt(0).enabled)  // nothing selected: nothing to cut
        menu.itemAt(3).triggered()
        compare(editor.textArea.selectedText, body)
        compare(editor.controller.selectionStart, 0)
        compare(editor.controller.selectionEnd, body.length)
        menu.itemAt(0).triggered()  // cut
        compare(editor.controller.text, "")
        menu.itemAt(2).triggered()  // paste
        compare(editor.controller.text, body)
    }

    function test_focus_follows_controller() {
        const editor = makeEditor("abc")
        editor.textArea.focus = false
        testCase.forceActiveFocus()
        verify(!editor.controller.focused)
        editor.controller.focusContentEditorIfInDesktop()
        tryVerify(() => editor.textArea.activeFocus)
        verify(editor.controller.focused)
    }

    // The formatted field, grabbed to /tmp/cardloom-content-editor-<tag>.png to be looked at.
    function test_look_data() {
        return [
            { tag: "away", cursor: -1 },
            { tag: "in-bold", cursor: 6 },
            { tag: "in-formula", cursor: 36 },
            { tag: "selection", cursor: -2 },
        ]
    }
    function test_look(data) {
        const body = "Some **bold** and *italic* text $$x^2+\\frac{1}{2}$$ inline\n"
                   + "* first item\n* second [[Card]]\n$$\\sum_{i=1}^n i$$\n$$a +\nb$$ over lines\nlast line\n"
                   + "$$\\sum_{i=1}^{n} i^2 = \\frac{n(n+1)(2n+1)}{6} + \\int_0^\\infty e^{-x^2}dx"
                   + " + \\alpha\\beta\\gamma\\delta\\epsilon\\zeta\\eta\\theta$$"
        const backdrop = createTemporaryObject(backdropComponent, testCase)
        const controller = TestData.makeContentEditorController(body, [])
        const editor = editorComponent.createObject(backdrop, { controller: controller })
        const area = editor.textArea
        area.forceActiveFocus()
        if (data.cursor === -1)
            area.cursorPosition = body.indexOf("last line") + 2
        else if (data.cursor === -2)
            area.select(5, 40)
        else
            area.cursorPosition = data.cursor
        const overlay = findChild(area, "formulaOverlay")
        tryVerify(() => overlay.count === (data.cursor === 36 ? 3 : 4), 30000)
        wait(50)
        let saved = false
        backdrop.grabToImage(function(result) {
            saved = result.saveToFile("/tmp/cardloom-content-editor-" + data.tag + ".png")
        })
        tryVerify(() => saved)
    }

    function test_redo_keys_data() {
        return [ { tag: "control+shift+Z", key: Qt.Key_Z,
                   modifiers: Qt.ControlModifier | Qt.ShiftModifier },
                 { tag: "control+Y", key: Qt.Key_Y, modifiers: Qt.ControlModifier } ]
    }
    function test_redo_keys(data) {
        const editor = makeEditor("")
        keyClick("a")
        keyClick("b")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(editor.controller.text, "a")
        keyClick(data.key, data.modifiers)
        compare(editor.controller.text, "ab")
        compare(editor.textArea.text, "ab")
        keyClick(data.key, data.modifiers)   // nothing more to redo
        compare(editor.controller.text, "ab")
    }

    // Typing "]]" where "[[" already put "]]" steps over them instead of doubling them.
    function test_closing_brackets_step_over() {
        const editor = makeEditor("", ["Card"])
        for (const c of "see [[Ca")
            keyClick(c)
        compare(editor.controller.text, "see [[Ca]]")
        keyClick("]")
        compare(editor.controller.text, "see [[Ca]]")
        compare(editor.textArea.cursorPosition, 9)
        keyClick("]")
        compare(editor.controller.text, "see [[Ca]]")
        compare(editor.textArea.cursorPosition, 10)
        verify(!editor.controller.suggestions.hasPopped)
        keyClick("]")   // past the reference, a bracket is typed
        compare(editor.controller.text, "see [[Ca]]]")
    }

    // How many sampled pixels of `item` are not the backdrop: text drawn there leaves some.
    function inkOf(item) {
        const image = grabImage(item)
        let ink = 0
        for (let y = 0; y < image.height; y += 2) {
            for (let x = 0; x < image.width; x += 2) {
                if (!Qt.colorEqual(image.pixel(x, y), Theme.background))
                    ++ink
            }
        }
        return ink
    }

    // A long body draws only the lines in view: wherever the view is scrolled to, after typing
    // there, and once the body is short again, the lines on screen are drawn.
    function test_long_body_drawn_in_view_data() {
        return [
            { tag: "middle", at: 0.5, typed: false, shortened: false },
            { tag: "end", at: 1, typed: false, shortened: false },
            { tag: "typed in the middle", at: 0.5, typed: true, shortened: false },
            { tag: "made short", at: 0.5, typed: false, shortened: true },
        ]
    }
    function test_long_body_drawn_in_view(data) {
        const lines = []
        for (let i = 0; i < 2000; ++i)
            lines.push("line " + i + " of a **long** body")
        const body = lines.join("\n")
        const view = createTemporaryObject(scrolledEditorComponent, testCase)
        view.editor.controller = TestData.makeContentEditorController(body, [])
        const area = view.editor.textArea
        tryVerify(() => view.contentHeight > 20 * view.height)
        waitForRendering(view)
        verify(inkOf(view) > 40, "the top of the body is drawn")

        view.contentY = data.at * (view.contentHeight - view.height)
        waitForRendering(view)
        verify(inkOf(view) > 40, "the lines in view are drawn")
        if (data.typed) {
            area.forceActiveFocus()
            area.cursorPosition = area.positionAt(10, view.contentY + view.height / 2)
            const at = area.cursorPosition
            keyClick("Q")
            compare(view.editor.controller.text, body.slice(0, at) + "Q" + body.slice(at))
            waitForRendering(view)
            verify(inkOf(view) > 40, "the lines in view are drawn after typing")
        }
        if (data.shortened) {
            area.remove(20, area.length)
            compare(view.editor.controller.text, "line 0 of a **long**")
            view.contentY = 0
            waitForRendering(view)
            verify(inkOf(view) > 40, "the short body is drawn")
        }
    }
}
