import QtQuick
import QtTest
import Cardloom

// The edit screen end to end, on the real frame and a temporary database.
TestCase {
    id: testCase
    name: "Editor"
    width: 800
    height: 900
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    property var app: null

    function init() {
        TestData.clearCards()
        app = createTemporaryObject(appComponent, testCase)
    }
    function cleanup() {
        Router.backToHome()
        app = null
    }

    function stack() { return findChild(app, "navigationStack") }
    function screen() {
        const item = stack().currentItem
        return item && item.objectName === "editCardScreen" ? item : null
    }
    function waitForScreen() { tryVerify(() => screen() !== null && !stack().busy) }
    function openAdd() {
        mouseClick(findChild(app, "addButton"))
        waitForScreen()
        // The opening focus comes 100 ms later.
        tryVerify(() => screen().titleField.activeFocus || screen().contentEditor.textArea.activeFocus)
        return screen()
    }
    function type(text) {
        for (const c of text) {
            if (c === "\n")
                keyClick(Qt.Key_Return)
            else
                keyClick(c)
        }
    }
    function body() { return screen().contentEditor.textArea }
    function focusBody() {
        body().forceActiveFocus()
        tryVerify(() => body().activeFocus)
    }
    function save() { mouseClick(findChild(screen(), "saveButton")) }
    function leftEditor() { tryVerify(() => Router.depth === 0 && screen() === null && !stack().busy) }

    function test_addButtonWritesANewCard() {
        const s = openAdd()
        compare(findChild(s, "editBar").title, "Add")
        verify(s.titleField.activeFocus)   // a new, empty card starts in the title
        verify(!findChild(s, "undoButton").enabled)
        verify(!findChild(s, "redoButton").enabled)
        type("Groceries")
        compare(s.controller.title, "Groceries")
        keyClick(Qt.Key_Return)             // enter in the title goes on to the body
        verify(body().activeFocus)
        type("milk\nbread")
        compare(s.controller.contentController.text, "milk\nbread")
        verify(findChild(s, "undoButton").enabled)
        save()
        leftEditor()
        const card = TestData.cardByTitle("Groceries")
        compare(card.content, "milk\nbread")
        compare(TestData.cardCount(), 1)
    }

    function test_titlesAmendedOnSave_data() {
        return [
            { tag: "empty title", title: "", expected: /^\d\d-\d\d \d\d:\d\d$/ },
            { tag: "duplicate title", title: "Twin", expected: /^Twin_\d\d-\d\d \d\d:\d\d$/ },
        ]
    }
    function test_titlesAmendedOnSave(data) {
        TestData.addCard("Twin", "first")
        const s = openAdd()
        type(data.title)
        focusBody()
        type("second")
        save()
        leftEditor()
        compare(TestData.cardCount(), 2)
        const home = findChild(app, "homeController")
        tryVerify(() => home.cards.rowCount() === 2)
        const newest = home.cards.data(home.cards.index(0, 0), Qt.UserRole + 2)
        verify(data.expected.test(newest), newest)
    }

    function test_referencesCreateMissingCards() {
        TestData.addCard("A", "a")
        const s = openAdd()
        type("Self")
        focusBody()
        // Typing "[[" closes the reference and opens the suggestions; "]]" is already there.
        type("see [[A")
        keyClick(Qt.Key_End)
        type(" and ")
        s.controller.contentController.updateFromField(
            "see [[A]] and [[A]] and [[B]] and [[Self]]", 40, 40)
        save()
        leftEditor()
        const card = TestData.cardByTitle("Self")
        compare(card.references.sort(), ["A", "B"])   // stored once per card referred to
        compare(TestData.cardByTitle("B").parents, ["Self"])
    }

    function test_draftSurvivesLeaving() {
        let s = openAdd()
        type("Half done")
        focusBody()
        type("to be continued")
        mouseClick(findChild(s, "backButton"))
        leftEditor()
        compare(TestData.cardCount(), 0)
        s = openAdd()
        compare(s.titleField.text, "Half done")
        compare(s.controller.contentController.text, "to be continued")
        // With a body, the new card starts in the body instead.
        verify(body().activeFocus)
    }

    function test_tagsAreConfirmedRemovedAndSavedWhenPending() {
        const s = openAdd()
        type("Tagged")
        const tags = findChild(s, "tagsRow")
        const first = tags.item
        first.field.forceActiveFocus()
        type("first\n")
        compare(s.controller.tags, ["first"])
        // Every change of the tags makes a fresh row; the focus stays in its field, so the next
        // tag goes there too.
        tryVerify(() => tags.item !== first && tags.item !== null && tags.item.field.activeFocus)
        type("second\n")
        compare(s.controller.tags, ["first", "second"])
        tryVerify(() => tags.item.field.activeFocus)
        verify(!body().activeFocus)
        compare(s.controller.contentController.text, "")
        // A chip removes its tag when tapped.
        const second = tags.item
        mouseClick(findChild(second, "tagChip"))
        compare(s.controller.tags, ["second"])
        tryVerify(() => tags.item !== second && tags.item !== null)
        // Typed but not confirmed: saved with the card.
        tags.item.field.forceActiveFocus()
        type("pending")
        compare(s.controller.editingTag, "pending")
        save()
        leftEditor()
        compare(TestData.cardByTitle("Tagged").tags.sort(), ["pending", "second"])
    }

    function test_parentsComeFromSuggestionsNewestFirst() {
        TestData.addCard("Alpha", "", [], 20)
        TestData.addCard("Alps", "", [], 10)
        TestData.addCard("Beta", "")
        const s = openAdd()
        type("Child")
        const parents = findChild(s, "parentsRow")
        findChild(parents, "relationField").forceActiveFocus()
        type("Al")
        tryVerify(() => parents.item.optionList.count === 2)
        // Enter takes the first suggestion: the most recently updated.
        keyClick(Qt.Key_Return)
        tryCompare(s.controller, "fromTitles", ["Alps"])
        // A card already a parent is not suggested again.
        // Adding a parent makes a fresh row and moves on to the body.
        tryVerify(() => body().activeFocus)
        parents.item.field.forceActiveFocus()
        type("Al")
        tryVerify(() => parents.item.optionList.count === 1)
        keyClick(Qt.Key_Return)
        tryCompare(s.controller, "fromTitles", ["Alps", "Alpha"])
        save()
        leftEditor()
        compare(TestData.cardByTitle("Child").parents.sort(), ["Alpha", "Alps"])
    }

    function test_tileActionsOpenTheEditor() {
        const parentId = TestData.addCard("Parent", "the body")
        const grid = findChild(app, "homeGrid")
        tryVerify(() => findChild(grid, "editAction") !== null)
        mouseClick(findChild(grid, "editAction"))
        waitForScreen()
        let s = screen()
        compare(findChild(s, "editBar").title, "Edit")
        compare(s.controller.contentController.text, "the body\n\n")
        wait(200)
        verify(!s.titleField.activeFocus && !body().activeFocus)
        save()
        leftEditor()
        compare(TestData.cardByTitle("Parent").content, "the body")

        mouseClick(findChild(grid, "addChildAction"))
        waitForScreen()
        s = screen()
        compare(findChild(s, "editBar").title, "Add")
        compare(s.controller.fromTitles, ["Parent"])
        type("Kid")
        save()
        leftEditor()
        compare(TestData.cardByTitle("Kid").parents, ["Parent"])
    }

    function test_referenceSuggestionsFollowTheKeys() {
        TestData.addCard("Card", "")
        TestData.addCard("Carrot", "")
        TestData.addCard("Other", "")
        const s = openAdd()
        focusBody()
        const popup = s.suggestionsPopup
        const manager = s.controller.contentController.suggestions
        // Without the pop-up, arrow down moves the cursor.
        type("one\ntwo")
        keyClick(Qt.Key_Up)
        compare(body().cursorPosition, 3)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Down)
        compare(body().cursorPosition, 7)
        type(" [[")
        compare(s.controller.contentController.text, "one\ntwo [[]]")
        tryVerify(() => manager.hasPopped && popup.visible)
        tryVerify(() => manager.suggestionTitles.length === 3)
        type("Ca")
        tryCompare(manager, "suggestionTitles", ["Carrot", "Card"])
        // Enter with nothing highlighted chooses nothing and adds no line break.
        keyClick(Qt.Key_Return)
        compare(s.controller.contentController.text, "one\ntwo [[Ca]]")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(manager.highlighted, 1)
        keyClick(Qt.Key_Return)
        compare(s.controller.contentController.text, "one\ntwo [[Card]]")
        verify(!manager.hasPopped)
        verify(!popup.visible)
    }

    function test_commandBarShowsWithTheBodyAndLeavesItTheFocus() {
        const s = openAdd()
        const bar = s.commandBar
        compare(bar.opacity, 0)
        focusBody()
        tryCompare(bar, "opacity", 1)
        mouseClick(findChild(bar, "insertBold"))
        compare(s.controller.contentController.text, "****")
        compare(body().cursorPosition, 2)
        verify(body().activeFocus)   // the bar never takes the focus
        type("b")
        compare(s.controller.contentController.text, "**b**")
        s.titleField.forceActiveFocus()
        tryCompare(bar, "opacity", 0)
    }

    function test_undoAndRedoButtons() {
        const s = openAdd()
        focusBody()
        const undo = findChild(s, "undoButton")
        const redo = findChild(s, "redoButton")
        type("one")
        tryCompare(s.commandBar, "opacity", 1)
        mouseClick(findChild(s.commandBar, "insertBold"))
        compare(s.controller.contentController.text, "one****")
        verify(undo.enabled && !redo.enabled)
        mouseClick(undo)
        compare(s.controller.contentController.text, "one")
        verify(redo.enabled)
        mouseClick(redo)
        compare(s.controller.contentController.text, "one****")
        verify(!redo.enabled)
        // Undo back to the start: nothing left to undo.
        while (undo.enabled)
            mouseClick(undo)
        compare(s.controller.contentController.text, "")
    }

    function test_refusedSaveKeepsTheScreen() {
        const s = openAdd()
        s.controller.onTitleChanged("x".repeat(513))
        focusBody()
        type("kept")
        save()
        const bar = findChild(app, "messageBar")
        tryCompare(bar, "opacity", 1)
        verify(screen() === s)
        compare(TestData.cardCount(), 0)
        mouseClick(findChild(s, "backButton"))
        leftEditor()
        const again = openAdd()
        compare(again.controller.contentController.text, "kept")
    }

    // Escape while a drop-down or the suggestions are shown closes only them; the next Escape
    // leaves the editor.
    function test_escapeClosesThePopUpFirst_data() {
        return [ { tag: "parents drop-down", where: "parents" },
                 { tag: "reference suggestions", where: "body" } ]
    }
    function test_escapeClosesThePopUpFirst(data) {
        TestData.addCard("Alpha", "")
        const s = openAdd()
        let shown
        if (data.where === "parents") {
            const parents = findChild(s, "parentsRow")
            parents.item.field.forceActiveFocus()
            type("Al")
            shown = () => parents.item.optionList.count === 1 && parents.item.optionList.visible
        } else {
            focusBody()
            type("[[Al")
            const popup = s.suggestionsPopup
            shown = () => popup.visible && popup.manager.hasPopped
        }
        tryVerify(shown)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !shown())
        wait(50)
        verify(screen() === s && Router.depth === 1)
        keyClick(Qt.Key_Escape)
        leftEditor()
    }

    // Tab goes on as in any form: from the title to the body (no tab in the title), from the
    // parents field to the tags field.
    function test_tabMovesOn() {
        const s = openAdd()
        type("Title")
        keyClick(Qt.Key_Tab)
        verify(body().activeFocus)
        compare(s.controller.title, "Title")
        const parents = findChild(s, "parentsRow")
        parents.item.field.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(findChild(s, "tagsRow").item.field.activeFocus)
    }

    // A click in the empty room below the body puts the cursor at the body's end.
    function test_clickBelowTheBodyGoesToItsEnd() {
        const id = TestData.addCard("Short", "one line")
        Navigation.toEditCardScreen([], id)
        waitForScreen()
        const s = screen()
        verify(!body().activeFocus)
        const below = findChild(s, "belowBody")
        mouseClick(below, below.width / 2, 40)
        tryVerify(() => body().activeFocus)
        compare(body().cursorPosition, body().length)
        compare(s.controller.contentController.cursorPosition, body().length)
    }

    // No empty frame when no card matches what is typed after "[[".
    function test_noSuggestionsNoPopUp() {
        TestData.addCard("Alpha", "")
        const s = openAdd()
        focusBody()
        type("[[zz")
        const popup = s.suggestionsPopup
        tryVerify(() => popup.manager.hasPopped)
        wait(50)
        verify(!popup.visible)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        tryVerify(() => popup.visible)   // everything matches the empty title
    }

    // The parents drop-down stays inside the window, even when chips push the field far right.
    function test_parentsDropDownStaysInTheWindow() {
        const a = TestData.addCard("A parent with a rather long title that is cut", "")
        const b = TestData.addCard("Another parent with a long title, also cut", "")
        TestData.addCard("Alpha", "")
        Navigation.toEditCardScreen([a, b], "")
        waitForScreen()
        const parents = findChild(screen(), "parentsRow")
        tryVerify(() => parents.item && parents.item.field)
        parents.item.field.forceActiveFocus()
        type("Alp")
        const list = parents.item.optionList
        tryVerify(() => list.count === 1 && list.visible)
        const left = list.mapToItem(null, 0, 0).x
        verify(left >= 0, left)
        verify(left + list.width <= testCase.width, left + list.width)
    }
}
