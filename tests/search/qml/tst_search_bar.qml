import QtQuick
import QtTest
import Cardloom

// The search bar on the home page, its recent queries and the search screen, over a real
// store.
TestCase {
    id: testCase
    name: "SearchBar"
    width: 800
    height: 700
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
    // The screen a card result opens: its card view, or the editor in a build without one.
    readonly property string cardScreen: Router.routeExists("/card_view") ? "cardViewScreen"
                                                                           : "editCardScreen"

    function init() {
        TestData.clearCards()
        TestData.setPreference("search_history", "")
    }
    function cleanup() {
        Router.backToHome()
    }

    function startApp() {
        app = createTemporaryObject(appComponent, testCase)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => stack.currentItem !== null)
        return findChild(app, "homeSearchBar")
    }
    function typeText(text) {
        for (const c of text)
            keyClick(c)
    }
    function rows(bar) {
        const list = findChild(bar, "hitItems")
        const out = []
        for (let i = 0; i < list.count; ++i) {
            const row = findChild(list, "resultRow" + i)
            if (row)
                out.push(row)
        }
        return out
    }
    function plain(styled) {
        return styled.replace(/<[^>]*>/g, "").replace(/&nbsp;/g, " ")
    }

    function test_typingShowsTagsThenMarkedCards() {
        TestData.addCard("Garden memo", "", [], 30)
        TestData.addCard("Plain title", "first line\nsome MEMO inside\nlast line", [], 20)
        TestData.addCard("Nothing here", "nothing", [], 10)
        TestData.addCard("Tagged", "", [], 5, ["memos", "other"])
        const bar = startApp()
        const controller = bar.controller
        mouseClick(bar.field)
        verify(controller.open)
        typeText("memo")
        // Keystrokes only start the pause; the search runs after it, off the typing path.
        compare(controller.results.count, 0)
        verify(!controller.searching)
        tryCompare(controller.results, "count", 3)
        const found = rows(bar)
        compare(found.map(r => r.kind), ["tag", "card", "card"])

        // The tag: a green sign, the match in red.
        const marked = findChild(bar, "hitItems").itemAtIndex(0)
        verify(marked.tagRuns.some(r => r.kind === "tag" && r.text === "# "))
        compare(marked.tagRuns.filter(r => r.kind === "hit").map(r => r.text), ["memo"])

        // Cards rank by match kind and time: the title match first.
        const title = findChild(found[1], "resultTitle")
        compare(plain(title.text), "Garden memo")
        verify(title.text.indexOf(">memo</font>") > 0)
        const body = findChild(found[2], "resultBody")
        // One word: the body on one line from a lead-in before the first match.
        compare(plain(body.text), "first line some MEMO inside last line")
        verify(body.text.indexOf(">MEMO</font>") > 0)
        compare(body.maximumLineCount, 1)

        // Several words: only the lines with a hit, each on its own line.
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText("memo last")
        tryVerify(() => controller.results.count === 1 && rows(bar).length === 1)
        const lines = findChild(rows(bar)[0], "resultBody")
        compare(plain(lines.text.replace(/<br>/g, "\n")), "some MEMO inside\nlast line")
        verify(!findChild(bar, "nothingFound").visible)

        // A query that finds nothing says so instead of leaving no panel.
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText("zzz")
        tryVerify(() => controller.results.query === "zzz")
        compare(controller.results.count, 0)
        verify(findChild(bar, "nothingFound").visible)
        verify(findChild(bar, "searchPanel").visible)
    }

    function test_keysAndHistory() {
        TestData.addCard("alpha one", "", [], 20)
        TestData.addCard("alpha two", "", [], 10)
        const bar = startApp()
        const controller = bar.controller
        mouseClick(bar.field)
        typeText("alpha")
        tryCompare(controller.results, "count", 2)
        // Down stops at the last row, up at the first.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(controller.highlight, 1)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(controller.highlight, 0)
        // Enter opens the highlighted card and keeps the trimmed query.
        keyClick(Qt.Key_Return)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => stack.currentItem.objectName === cardScreen && !stack.busy)
        compare(stack.currentItem.controller.title, "alpha two")
        compare(TestData.preference("search_history"), "alpha")
        Router.back()
        tryVerify(() => stack.currentItem.objectName !== cardScreen && !stack.busy)
        verify(!controller.open)

        // With an empty query the panel lists the recent queries; enter takes the highlighted
        // one back into the field.
        TestData.setPreference("search_history", "beta|,|alpha")
        mouseClick(bar.field)
        // Opened again, the bar keeps its query but not the row picked before.
        compare(controller.query, "alpha")
        compare(controller.highlight, -1)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        tryCompare(controller, "history", ["beta", "alpha"])
        verify(findChild(bar, "searchHistory").visible)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(controller.query, "alpha")
        compare(bar.field.text, "alpha")
        compare(controller.highlight, -1)
        tryCompare(controller.results, "count", 2)

        // A tap on a result keeps the query as typed, first, without repeats.
        mouseClick(rows(bar)[1])
        tryVerify(() => stack.currentItem.objectName === cardScreen && !stack.busy)
        compare(controller.history, ["alpha", "beta"])
        Router.back()
        tryVerify(() => !stack.busy && stack.depth === 1)

        // The small button forgets an entry.
        mouseClick(bar.field)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        const history = findChild(bar, "searchHistory")
        tryVerify(() => findChild(history, "historyRow1") !== null)
        mouseClick(findChild(findChild(history, "historyRow1"), "removeHistoryButton"))
        compare(controller.history, ["alpha"])
        compare(TestData.preference("search_history"), "alpha")

        // Escape closes the bar; the query stays.
        keyClick(Qt.Key_Escape)
        verify(!controller.open)
        verify(!findChild(bar, "searchPanel").visible)
    }

    function test_historyKeepsTwentyAndSurvivesARestart() {
        TestData.addCard("entry", "", [], 5)
        const stored = []
        for (let i = 0; i < 20; ++i)
            stored.push("q" + i)
        TestData.setPreference("search_history", stored.join("|,|"))
        let bar = startApp()
        const stack = findChild(app, "navigationStack")
        mouseClick(bar.field)
        typeText("entry")
        tryCompare(bar.controller.results, "count", 1)
        mouseClick(rows(bar)[0])
        tryVerify(() => stack.currentItem.objectName === cardScreen && !stack.busy)
        Router.back()
        tryVerify(() => !stack.busy && stack.depth === 1)
        // The newest first; the oldest dropped to keep twenty.
        const expected = ["entry"].concat(stored.slice(0, 19))
        compare(bar.controller.history, expected)
        compare(TestData.preference("search_history"), expected.join("|,|"))

        // A new frame (as after a restart) reads the stored queries.
        app.destroy()
        wait(0)
        bar = startApp()
        mouseClick(bar.field)
        compare(bar.controller.history, expected)
        const history = findChild(bar, "searchHistory")
        tryVerify(() => findChild(history, "historyRow0") !== null)
        compare(history.count, 20)
    }

    function test_submitOpensTheFirstResult() {
        TestData.addCard("gamma", "", [], 5)
        const bar = startApp()
        mouseClick(bar.field)
        typeText("gamma")
        // Enter before the pause is over still opens what this query finds.
        keyClick(Qt.Key_Return)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => stack.currentItem.objectName === cardScreen && !stack.busy)
        compare(stack.currentItem.controller.title, "gamma")
        // Submitting keeps no history.
        compare(bar.controller.history, [])
    }

    function test_searchScreenFromTheEditor() {
        const id = TestData.addCard("Notes", "see [[Car]] here", [], 5)
        TestData.addCard("Carrot", "", [], 10)
        startApp()
        const stack = findChild(app, "navigationStack")
        Navigation.toEditCardScreen([], id, false, null)
        tryVerify(() => stack.currentItem.objectName === "editCardScreen" && !stack.busy)
        const editor = stack.currentItem
        const body = editor.contentEditor.textArea
        body.forceActiveFocus()
        body.cursorPosition = body.text.indexOf("Car") + 2
        mouseClick(findChild(editor, "searchButton"))
        tryVerify(() => stack.currentItem.objectName === "searchScreen" && !stack.busy)
        const screen = stack.currentItem
        tryCompare(screen.searchController, "query", "Car")
        verify(screen.searchController.open)
        tryCompare(screen.searchController.results, "count", 2)
        compare(screen.bar.field.activeFocus, true)
        // The back arrow leaves the screen.
        mouseClick(findChild(screen, "searchBackButton"))
        tryVerify(() => stack.currentItem.objectName === "editCardScreen" && !stack.busy)
    }
}
