import QtQuick
import QtTest
import Cardloom

// Not a test: how long the browsing screens keep the user-interface thread on a large
// collection (SCALE_DB, e.g. 100k generated cards), in a real window. Each figure is the time from
// the action to the next rendered frame. Run by scripts/browse-scale.sh.
TestCase {
    id: testCase
    name: "BrowseScale"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {}
    }

    // Wall time and the user-interface thread's CPU time since `mark()`.
    property real wallStart: 0
    property real cpuStart: 0
    function mark() {
        wallStart = Date.now()
        cpuStart = TestData.threadCpuMs()
        return wallStart
    }
    function report(what) {
        console.log("SCALE " + what + ": " + Math.round(Date.now() - wallStart) + " ms wall, "
                    + Math.round(TestData.threadCpuMs() - cpuStart) + " ms CPU")
    }
    function rendered(item) { waitForRendering(item, 60000) }

    function test_scale() {
        verify(TestData.useDatabaseCopy(TestData.environment("SCALE_DB")))
        mark()
        const window = createTemporaryObject(windowComponent, testCase, { width: 1400, height: 900 })
        const app = window.contentItem
        tryVerify(() => findChild(app, "navigationStack") !== null, 60000)
        const stack = findChild(app, "navigationStack")
        const home = findChild(stack.parent, "homeController")
        tryVerify(() => home.cards.count > 0, 120000)
        rendered(app)
        report("start to the home list of " + home.cards.count + " cards")
        const settled = () => !stack.busy

        // A card with 10k descendants: a parent of 100 cards with 100 children each.
        mark()
        TestData.addCard("Big family", "the root of ten thousand cards")
        TestData.addChildren("Big family", "branch ", 100)
        for (let i = 0; i < 100; i += 10)
            TestData.addChildren("branch " + i, "leaf " + i + ".", 1000)
        const total = home.cards.count
        tryVerify(() => home.cards.count > total, 120000)
        rendered(app)
        report("adding 10,100 cards and the home list following")
        const big = TestData.cardByTitle("Big family").id

        mark()
        Navigation.toCardViewScreen(big, "", false)
        tryVerify(() => stack.currentItem.objectName === "cardViewScreen", 60000)
        rendered(app)
        report("card view of a card with 100 children (sidebar)")
        const view = stack.currentItem

        mark()
        TestData.editCard(big, "edited while shown")
        tryVerify(() => view.controller.content === "edited while shown", 60000)
        rendered(app)
        report("an edit shown in the open card view")

        mark()
        Navigation.toCardChildrenScreen(big)
        tryVerify(() => stack.currentItem.objectName === "cardChildrenScreen", 60000)
        rendered(app)
        const children = stack.currentItem.controller
        report("children view of " + children.count + " cards")

        for (let i = 0; i < 2; ++i) {
            mark()
            children.detailMode = !children.detailMode
            rendered(app)
            report("children view switching display mode (and the waterfall behind)")
        }

        mark()
        children.sortMode = 1
        rendered(app)
        report("children view sorted by creation")

        mark()
        children.withReferences = true
        rendered(app)
        report("children view with references (" + children.count + " cards)")

        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled(), 60000)
        mark()
        findChild(app, "tab_waterfall").clicked()
        const waterfallScreen = findChild(app, "waterfallScreen")
        tryVerify(() => waterfallScreen.visible)
        rendered(app)
        report("waterfall tab shown")
        const waterfall = waterfallScreen.controller

        mark()
        waterfall.refresh()
        rendered(app)
        report("waterfall new order of " + waterfall.count + " cards")

        mark()
        const first = waterfall.cards.data(waterfall.cards.index(0, 0), Qt.UserRole + 1)
        TestData.editCard(first, "edited in the waterfall")
        tryVerify(() => waterfall.cards.data(waterfall.cards.index(0, 0), Qt.UserRole + 3)
                  === "edited in the waterfall", 60000)
        rendered(app)
        report("a write shown in the waterfall, order kept")

        mark()
        waterfall.refreshCards(false)
        rendered(app)
        report("waterfall following a change of the collection (same order)")

        for (const mode of [1, 2, 7, 3]) {
            mark()
            waterfall.sortMode = mode
            rendered(app)
            report("waterfall sorted by mode " + mode)
        }

        mark()
        Navigation.toCardMapScreen(big)
        tryVerify(() => stack.currentItem.objectName === "cardMapScreen", 60000)
        rendered(app)
        report("card map of the big family")
    }
}
