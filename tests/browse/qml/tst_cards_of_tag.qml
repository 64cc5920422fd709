import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The cards of a tag on the real frame and a temporary database: exactly the tag's cards in the
// order of the collection, following the store, sorting, the tag's link, and the ways in (tag
// chips, the route with a name).
TestCase {
    id: testCase
    name: "CardsOfTag"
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
    }
    function start(expectedCards) {
        app = createTemporaryObject(appComponent, testCase)
        tryVerify(() => home().cards.count === expectedCards)
    }
    function cleanup() {
        Router.backToHome()
        app = null
    }
    function cleanupTestCase() { TestData.clearStore() }

    function stack() { return findChild(app, "navigationStack") }
    function home() { return findChild(app, "homeController") }
    function current() { return stack().currentItem }
    function settled() { return !stack().busy }
    function titles(model) {
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        return list
    }
    function open(name) {
        verify(Navigation.toCardsOfTagScreen(name))
        tryVerify(() => current().objectName === "cardsOfTagScreen" && settled())
        return current()
    }

    function test_listsExactlyTheTagsCardsInCollectionOrder() {
        TestData.generateCards(300, 11)
        // Tagged in the order c, a, b; the collection lists the most recently updated first.
        TestData.addTaggedCard("tagged b", ["pick"])
        TestData.addTaggedCard("tagged a", ["pick", "other"])
        TestData.addTaggedCard("tagged c", ["pick"])
        TestData.addTaggedCard("not it", ["other"])
        start(304)
        const screen = open("pick")
        compare(screen.controller.tagName, "pick")
        const expected = titles(home().cards).filter(t => t.startsWith("tagged "))
        compare(titles(screen.controller.cards), expected)
        compare(findChild(screen, "cardsOfTagBar").title, "pick(3)")
    }

    function test_followsTheStore() {
        TestData.addTaggedCard("first", ["pick"])
        TestData.addCard("second", "")
        start(2)
        const screen = open("pick")
        compare(titles(screen.controller.cards), ["first"])
        TestData.setTags("second", ["pick"])
        tryCompare(screen.controller, "count", 2)
        compare(titles(screen.controller.cards), ["second", "first"])
        TestData.setTags("first", [])
        tryCompare(screen.controller, "count", 1)
        compare(findChild(screen, "cardsOfTagBar").title, "pick(1)")
    }

    function test_aTagWithoutCardsShowsZero() {
        TestData.addCard("plain", "")
        start(1)
        const screen = open("nowhere")
        compare(screen.controller.count, 0)
        compare(findChild(screen, "cardsOfTagBar").title, "nowhere(0)")
    }

    function test_copyUrl() {
        TestData.addTaggedCard("first", ["pick"])
        start(1)
        const screen = open("pick")
        verify(screen.controller.copyUrl())
        compare(TestData.clipboardText(), "cardloom://tags?id=" + TestData.tagId("pick"))
        tryCompare(findChild(app, "messageText"), "text", "Copy successfully")
        // A tag that is gone copies nothing.
        const gone = open("gone")
        verify(!gone.controller.copyUrl())
        compare(TestData.clipboardText(), "cardloom://tags?id=" + TestData.tagId("pick"))
    }

    function test_tagChipOnATileOpensIt() {
        TestData.addTaggedCard("first", ["chip"])
        start(1)
        const grid = findChild(app, "homeGrid")
        let cell = null
        tryVerify(() => (cell = grid.itemAtIndex(0)) !== null)
        const chip = findChild(cell, "tagChip_chip")
        verify(chip, "tag chip")
        mouseClick(chip)
        tryVerify(() => current() && current().objectName === "cardsOfTagScreen" && settled())
        compare(current().controller.tagName, "chip")
        keyClick(Qt.Key_Left)
        tryVerify(() => Router.depth === 0 && settled())
    }
}
