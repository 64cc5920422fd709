import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The children view, the waterfall and the card map on the real frame and a temporary
// database: what they list, sorting and display modes, following the store, the waterfall's
// order, and the map's columns.
TestCase {
    id: testCase
    name: "ListScreens"
    width: 1000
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
        TestData.clearStore()
        TestData.setPreference("detail_card_mode", false)
        TestData.setPreference("list_card_children_with_references_key", false)
    }
    function start(expectedCards) {
        app = createTemporaryObject(appComponent, testCase)
        tryVerify(() => home().cards.count === expectedCards)
    }
    function cleanup() {
        Router.backToHome()
        app = null
    }
    // The other screen tests of this runner start from an empty store.
    function cleanupTestCase() { TestData.clearStore() }

    function stack() { return findChild(app, "navigationStack") }
    function home() { return findChild(app, "homeController") }
    function current() { return stack().currentItem }
    function settled() { return !stack().busy }
    function idOf(title) { return TestData.cardByTitle(title).id }
    function titles(model) {
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        return list
    }
    function ids(model) {
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.data(model.index(i, 0), Qt.UserRole + 1))
        return list
    }
    function openChildren(title) {
        verify(Navigation.toCardChildrenScreen(idOf(title)))
        tryVerify(() => current().objectName === "cardChildrenScreen" && settled())
        return current()
    }
    function openMenu(screen) {
        const button = findChild(screen, "sortMenuButton")
        mouseClick(button)
        tryVerify(() => button.menu.opened)
        // The menu lays its entries out in the frame after it opens.
        waitForRendering(button.menu.contentItem)
        return button.menu
    }
    function choose(screen, mode) {
        const menu = openMenu(screen)
        mouseClick(findChild(menu.contentItem, "sortEntry_" + mode))
        tryVerify(() => !menu.visible)
    }
    function flipSwitch(screen, name) {
        const menu = openMenu(screen)
        const toggle = findChild(menu.contentItem, name + "Switch")
        verify(toggle, name)
        const was = toggle.checked
        mouseClick(toggle)
        compare(toggle.checked, !was)
        menu.close()
        tryVerify(() => !menu.visible)
    }
    function waterfallTab() {
        mouseClick(findChild(app, "tab_waterfall"))
        const screen = findChild(app, "waterfallScreen")
        tryVerify(() => screen.visible)
        return screen
    }

    // A family: Root > A > C, Root > B > C (a shared grandchild), C > Root (a cycle); C refers
    // to Far, Near refers to B. Far refers to Farther, which stays out.
    function family() {
        TestData.addCard("Farther", "")
        TestData.addLinkedCard("Far", "[[Farther]]")
        TestData.addCard("Root", "root body")
        TestData.addCard("A", "", ["Root"])
        TestData.addCard("B", "", ["Root"])
        TestData.addLinkedCard("C", "see [[Far]]", ["A", "B"])
        TestData.addLinkedCard("Near", "near [[B]]")
        TestData.setParents("Root", ["C"])
    }

    function test_childrenWithAndWithoutReferences() {
        family()
        start(7)
        const screen = openChildren("Root")
        const c = screen.controller
        // The card first, then breadth first (children in stored order), the shared grandchild
        // once; the cycle ends.
        const listed = titles(c.cards)
        compare(listed[0], "Root")
        compare(listed.slice(1, 3).sort(), ["A", "B"])
        compare(listed[3], "C")
        compare(listed.length, 4)
        compare(findChild(screen, "childrenBar").title, "Children(4)")
        verify(!findChild(screen, "sortButton").visible)   // random: no sort button
        flipSwitch(screen, "includeReferences")
        // One reference away, references before backlinks, appended after the descendants.
        compare(titles(c.cards).slice(3), ["C", "Near", "Far"])
        compare(findChild(screen, "childrenBar").title, "Children(6)")
        compare(TestData.preference("list_card_children_with_references_key"), true)
        // The next children view starts with references.
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())
        compare(titles(openChildren("A").controller.cards), ["A", "C", "Root", "B", "Far", "Near"])
    }

    function test_childrenFollowTheStoreWhereTheUserIs() {
        TestData.addCard("Big", "")
        TestData.addChildren("Big", "kid ", 120)
        start(121)
        const screen = openChildren("Big")
        flipSwitch(screen, "onlyTitle")   // full tiles
        const grid = findChild(screen, "sortedGrid")
        tryVerify(() => grid && grid.count === 121)
        grid.contentY = 3000
        grid.forceLayout()
        // Tiles that come into view measure their text over the next frames, and the grid
        // keeps the tiles in view in place while those above change height; take the position
        // once it has held still for a while (frames come late on a loaded machine).
        let before = -1
        let stillFor = 0
        tryVerify(() => {
            stillFor = grid.contentY === before ? stillFor + 1 : 0
            before = grid.contentY
            return stillFor >= 6
        }, 10000)
        // The card being read is the first in view. The writes land anywhere in the list (the
        // children's order follows their random ids): that card stays where it is on screen.
        const model = screen.controller.cards
        const reading = ids(model)[grid.indexAt(grid.contentY)]
        const offsetOfReading = () => {
            const tile = grid.itemAtIndex(ids(model).indexOf(reading))
            return tile ? tile.y - grid.contentY : NaN
        }
        const onScreen = offsetOfReading()
        TestData.editCard(idOf("kid 50"), "edited elsewhere")
        TestData.addCard("kid new", "", ["Big"])
        tryCompare(screen.controller, "count", 122)
        grid.forceLayout()
        for (let i = 0; i < 6; ++i) {
            const offset = offsetOfReading()
            verify(Math.abs(offset - onScreen) <= 0.5, "moved from " + onScreen + " to " + offset)
            wait(50)
        }
        compare(findChild(screen, "childrenBar").title, "Children(122)")
    }

    function test_sortModesAndDirection() {
        TestData.addCard("Root", "", [], 30)
        TestData.addChildren("Root", "kid ", 5)
        TestData.editCard(idOf("kid 3"), "now the latest, and longer than any other body here")
        start(6)
        const screen = openChildren("Root")
        const c = screen.controller
        choose(screen, 2)   // Date Edited: most recent first
        compare(titles(c.cards).slice(0, 2), ["kid 3", "Root"])
        const sort = findChild(screen, "sortButton")
        verify(sort.visible)
        verify(!c.ascending)
        // The bar lays the button out beside the menu's once it shows.
        tryVerify(() => sort.x + sort.width <= findChild(screen, "sortMenuButton").x)
        mouseClick(sort)
        verify(c.ascending)
        compare(titles(c.cards).slice(-2), ["Root", "kid 3"])
        choose(screen, 7)   // Content length: the direction starts over
        verify(!c.ascending)
        compare(titles(c.cards)[0], "kid 3")
        choose(screen, 1)   // Date Created: the tiles show creation times
        verify(c.showsCreatedAt)
    }

    function test_onlyTitleIsRememberedAcrossScreens() {
        family()
        start(7)
        compare(TestData.preference("detail_card_mode"), false)
        const screen = openChildren("Root")
        verify(findChild(screen, "titlesGrid"))
        compare(findChild(screen, "titlesGrid").columns, 3)
        flipSwitch(screen, "onlyTitle")
        verify(findChild(screen, "sortedGrid"))
        compare(TestData.preference("detail_card_mode"), true)
        // The waterfall, alive all along, follows.
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())
        const waterfall = waterfallTab()
        tryVerify(() => findChild(waterfall, "sortedGrid") !== null)
    }

    function test_waterfallKeepsItsOrderUntilAskedForANewOne() {
        TestData.generateCards(300, 11)
        start(300)
        const screen = waterfallTab()
        const w = screen.controller
        compare(findChild(screen, "waterfallBar").title, "Surfing(300)")
        const first = ids(w.cards)
        compare(first.length, 300)
        // Not the collection's order.
        verify(JSON.stringify(first) !== JSON.stringify(ids(home().cards)))
        // An edit moves the card to the top of home but not in the waterfall.
        TestData.editCard(first[10], "edited")
        tryVerify(() => home().cards.indexOf(first[10]) === 0)
        wait(50)
        compare(ids(w.cards), first)
        // Refresh: a new order, seed one up.
        const refresh = findChild(screen, "sortButton")
        verify(refresh.visible)
        compare(refresh.iconName, "refresh")
        mouseClick(refresh)
        compare(w.shuffleSeed, 1)
        const second = ids(w.cards)
        verify(JSON.stringify(second) !== JSON.stringify(first))
        compare(second.slice().sort(), first.slice().sort())
        // A new card gives a new order too, and is in it.
        const added = TestData.addCard("Newcomer", "")
        tryCompare(w, "count", 301)
        verify(ids(w.cards).indexOf(added) >= 0)
        // Behind another tab the waterfall waits, and catches up when shown again.
        mouseClick(findChild(app, "tab_home"))
        tryVerify(() => !screen.visible)
        TestData.addCard("Written meanwhile", "")
        tryCompare(home().cards, "count", 302)
        wait(50)
        compare(w.count, 301)
        waterfallTab()
        tryCompare(w, "count", 302)
        // "Date Edited", then "Random": the collection's order until something changes.
        choose(screen, 2)
        compare(ids(w.cards)[0], ids(home().cards)[0])
        choose(screen, 0)
        compare(ids(w.cards), ids(home().cards))
        verify(findChild(screen, "sortButton").visible)
        compare(findChild(screen, "sortButton").iconName, "refresh")
    }

    function test_mapOpensAColumnPerTapAndSurvivesACycle() {
        family()
        start(7)
        verify(Navigation.toCardMapScreen(idOf("A")))
        tryVerify(() => current().objectName === "cardMapScreen" && settled())
        const map = current()
        const columns = map.controller.columns
        // Parents, the card with its siblings, its children.
        compare(columns.count, 3)
        compare(titles(columns.column(0)), ["Root"])
        compare(titles(columns.column(1)), ["A", "B"])
        compare(titles(columns.column(2)), ["C"])
        // Round the cycle: C's child is Root, whose children are A and B, ...
        for (let step = 0; step < 4; ++step) {
            const index = columns.count - 1
            map.controller.onTapCard(index, ids(columns.column(index))[0])
        }
        compare(columns.count, 7)
        compare(titles(columns.column(3)), ["Root"])
        compare(titles(columns.column(6)), ["Root"])
        // A tap in the first column keeps it and opens one column of that card's children.
        const view = map.columnsView
        view.positionViewAtBeginning()
        let first = null
        tryVerify(() => (first = findChild(view, "mapColumn_0")) !== null && first.count === 1)
        let tile = null
        tryVerify(() => (tile = first.itemAtIndex(0)) !== null)
        mouseClick(tile, 40, 20)
        tryCompare(columns, "count", 2)
        compare(titles(columns.column(1)).sort(), ["A", "B"])
        compare(map.controller.openedIds[0], idOf("Root"))
    }

    function test_mapOfALonelyCardHasAnEmptySecondColumn() {
        TestData.addCard("Alone", "")
        start(1)
        verify(Navigation.toCardMapScreen(idOf("Alone")))
        tryVerify(() => current().objectName === "cardMapScreen" && settled())
        const columns = current().controller.columns
        compare(columns.count, 2)
        compare(titles(columns.column(0)), ["Alone"])
        compare(columns.column(1).count, 0)
    }
}
