import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "Home"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    function init() { TestData.clearCards() }

    function grid(app) { return findChild(app, "homeGrid") }

    function titleAt(g, index) {
        const cell = g.itemAtIndex(index)
        return cell ? cell.title : undefined
    }

    function test_newestFirstAndFollowsWrites() {
        const ids = []
        for (let i = 0; i < 60; ++i)
            ids.push(TestData.addCard("Card " + i, "Body of card " + i + "\nwith a second line",
                                      [], 6000 - i * 60))
        const app = createTemporaryObject(appComponent, testCase)
        const g = grid(app)
        verify(g)
        tryCompare(g, "count", 60)
        // Most recently updated first.
        tryVerify(() => titleAt(g, 0) === "Card 59")
        compare(titleAt(g, 1), "Card 58")

        // Scroll down, then a write through the repository: the edited card goes to the top,
        // above the screen, and what the user was reading stays where it is on screen.
        g.contentY = 900
        g.forceLayout()
        wait(50)
        const before = g.contentY
        const shownBefore = g.indexAt(before + 60)
        const tileBefore = g.itemAtIndex(shownBefore)
        const onScreen = tileBefore.y - before
        TestData.editCard(ids[0], "Edited body")
        const home = findChild(app, "homeController")
        tryCompare(home.cards, "count", 60)
        tryVerify(() => home.cards.indexOf(ids[0]) === 0)
        g.forceLayout()
        // Tiles of unchanged cards are kept, not rebuilt.
        compare(g.itemAtIndex(shownBefore + 1), tileBefore)
        compare(tileBefore.y - g.contentY, onScreen)
        verify(g.contentY > before)
    }

    function test_columnsFollowTheWidth_data() {
        return [
            { tag: "800", width: 800, columns: 1 },
            { tag: "801", width: 801, columns: 2 },
            { tag: "1200", width: 1200, columns: 2 },
            { tag: "1201", width: 1201, columns: 3 },
        ]
    }
    function test_columnsFollowTheWidth(data) {
        compare(FeatureToggle.columnsOfScreen(data.width), data.columns)
        const app = createTemporaryObject(appComponent, testCase)
        const g = grid(app)
        g.columns = Qt.binding(() => FeatureToggle.columnsOfScreen(data.width))
        compare(g.columns, data.columns)
    }

    function test_bottomBarShowsTheBuiltPages() {
        const app = createTemporaryObject(appComponent, testCase)
        verify(findChild(app, "tab_home"))
        const waterfall = findChild(app, "tab_waterfall")
        verify(waterfall)
        mouseClick(waterfall)
        tryVerify(() => findChild(app, "waterfallScreen").visible)
        verify(!findChild(app, "homeGrid").visible)
    }

    // The page's keys scroll the grid: at start, and again after coming back from the editor.
    function test_keysScrollTheGrid() {
        for (let i = 0; i < 40; ++i)
            TestData.addCard("Card " + i, "Body of card " + i + "\nwith a second line", [], 4000 - i)
        const app = createTemporaryObject(appComponent, testCase)
        const g = grid(app)
        tryCompare(g, "count", 40)
        tryVerify(() => g.activeFocus && g.contentHeight > 3 * g.height)
        keyClick(Qt.Key_Down)
        compare(g.contentY, g.lineStep)
        keyClick(Qt.Key_Up)
        compare(g.contentY, 0)
        keyClick(Qt.Key_PageDown)
        compare(g.contentY, g.height - g.lineStep)
        keyClick(Qt.Key_End)
        tryVerify(() => Math.abs(g.contentY - (g.contentHeight - g.height)) < 1)
        verify(g.contentY > 2 * g.height)
        keyClick(Qt.Key_PageUp)
        verify(Math.abs(g.contentY - (g.contentHeight - 2 * g.height + g.lineStep)) < 1)
        keyClick(Qt.Key_Home)
        compare(g.contentY, 0)

        Navigation.toEditCardScreen([], "")
        const stack = findChild(app, "navigationStack")
        tryVerify(() => stack.depth === 2 && !stack.busy)
        verify(!g.activeFocus)
        Router.back()
        tryVerify(() => stack.depth === 1 && !stack.busy)
        tryVerify(() => g.activeFocus)
        keyClick(Qt.Key_PageDown)
        compare(g.contentY, g.height - g.lineStep)
    }

    // A first start says how to begin instead of showing an empty page.
    function test_emptyStateOnAFirstStart() {
        const app = createTemporaryObject(appComponent, testCase)
        const empty = findChild(app, "emptyState")
        tryVerify(() => empty.visible)
        verify(!findChild(app, "storeNotice").visible)
        compare(findChild(app, "emptyStateHint").text,
                "Press + below to write your first card: a title, then its text.")
        TestData.addCard("First", "")
        tryVerify(() => !empty.visible)
    }
}
