import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The tags tab on the real frame and a temporary database: tags with their card counts, pins
// (kept in the database, so they outlast the frame), dragging pinned tags into a new order,
// renaming, opening a tag's cards, and the editor's suggestions drawn from the listed tags.
TestCase {
    id: testCase
    name: "Tags"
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
        TestData.setConfig("tag_stick_to_top_ids", "")
    }
    function start(expectedCards) {
        app = createTemporaryObject(appComponent, testCase)
        tryVerify(() => home().cards.count === expectedCards)
        mouseClick(findChild(app, "tab_tags"))
        tryVerify(() => screen().visible)
    }
    function cleanup() {
        Router.backToHome()
        app = null
    }
    function cleanupTestCase() {
        TestData.clearStore()
        TestData.setConfig("tag_stick_to_top_ids", "")
    }

    function stack() { return findChild(app, "navigationStack") }
    function home() { return findChild(app, "homeController") }
    function tags() { return findChild(app, "tagsController") }
    function screen() { return findChild(app, "tagsScreen") }
    function current() { return stack().currentItem }
    function settled() { return !stack().busy }
    // "name(count)" per row, pinned rows marked with "*".
    function rows() {
        const c = tags()
        const list = []
        for (let i = 0; i < c.count; ++i) {
            const at = c.index(i, 0)
            list.push((c.data(at, Qt.UserRole + 4) ? "*" : "") + c.data(at, Qt.UserRole + 2)
                      + "(" + c.data(at, Qt.UserRole + 3) + ")")
        }
        return list
    }
    function row(name) {
        const list = findChild(app, "tagList")
        let item = null
        tryVerify(() => (item = findChild(list, "tagRow_" + name)) !== null)
        waitForRendering(item)
        return item
    }
    function pin(name) {
        mouseClick(findChild(row(name).parent, "pinButton"))
    }
    // The three tags of five cards: red on three, green on two, blue on one, saved in the order
    // blue, green, red (red used last, so listed first).
    function colours() {
        TestData.addTaggedCard("one", ["blue", "green", "red"])
        TestData.addTaggedCard("two", ["green", "red"])
        TestData.addTaggedCard("three", ["red"])
        TestData.addCard("plain", "")
    }

    function test_countsMatchTheCards() {
        colours()
        start(4)
        tryCompare(tags(), "count", 3)
        compare(rows().slice().sort(), ["blue(1)", "green(2)", "red(3)"])
        compare(findChild(app, "tagsBar").title, "Tag(3)")
        compare(findChild(row("red").parent, "tagLabel").text, "red(3)")
        // A card loses its tag: the count follows; the last card loses it: the tag leaves.
        TestData.setTags("two", ["green"])
        tryVerify(() => rows().indexOf("red(2)") >= 0)
        TestData.setTags("one", ["green", "red"])
        tryVerify(() => rows().length === 2)
        verify(rows().indexOf("green(2)") >= 0)
        compare(findChild(app, "tagsBar").title, "Tag(2)")
    }

    function test_pinUnpinAndTheyOutlastTheFrame() {
        colours()
        start(4)
        tryCompare(tags(), "count", 3)
        const unpinned = rows()
        pin("blue")
        tryCompare(rows(), "0", "*blue(1)")
        pin("green")
        tryVerify(() => rows()[0] === "*green(2)" && rows()[1] === "*blue(1)")
        compare(TestData.config("tag_stick_to_top_ids"),
                TestData.tagId("green") + "," + TestData.tagId("blue"))

        // A new frame (as after a restart) reads the pins from the database.
        app.destroy()
        wait(0)
        start(4)
        tryVerify(() => rows()[0] === "*green(2)" && rows()[1] === "*blue(1)")

        // Unpinning returns a tag to the store's order among the others.
        pin("green")
        tryVerify(() => rows()[0] === "*blue(1)" && rows().length === 3)
        pin("blue")
        tryVerify(() => rows().every(r => !r.startsWith("*")))
        compare(rows(), unpinned)
        compare(TestData.config("tag_stick_to_top_ids"), "")
    }

    // Pins of tags that no longer exist are skipped; a pinned tag with no cards leaves no gap.
    function test_stalePinsAreSkipped() {
        colours()
        TestData.setConfig("tag_stick_to_top_ids", "no-such-tag, ," + TestData.tagId("blue"))
        start(4)
        tryCompare(rows(), "0", "*blue(1)")
        TestData.setTags("one", ["green", "red"])
        tryVerify(() => rows().length === 2 && rows().every(r => !r.startsWith("*")))
    }

    function drag(item, dy) {
        mousePress(item, 40, item.height / 2)
        for (let i = 1; i <= 12; ++i) {
            mouseMove(item, 40, item.height / 2 + dy * i / 12)
            wait(0)
        }
        mouseRelease(item, 40, item.height / 2 + dy)
        wait(0)
    }

    function test_dragReordersPinnedTagsOnly() {
        colours()
        TestData.addTaggedCard("four", ["violet"])
        start(5)
        tryCompare(tags(), "count", 4)
        pin("red")
        pin("green")
        pin("blue")
        tryVerify(() => rows().slice(0, 3).join() === "*blue(1),*green(2),*red(3)")
        // Red, the last pinned row, dragged to the top.
        const rowHeight = row("red").height
        drag(row("red"), -2.2 * rowHeight)
        tryVerify(() => rows().slice(0, 3).join() === "*red(3),*blue(1),*green(2)")
        const id = name => TestData.tagId(name)
        compare(TestData.config("tag_stick_to_top_ids"), [id("red"), id("blue"), id("green")].join())
        // Dropped below the pinned rows, a pinned tag goes last among them.
        drag(row("red"), 3.4 * rowHeight)
        tryVerify(() => rows().slice(0, 3).join() === "*blue(1),*green(2),*red(3)")
        // An unpinned row stays where it is.
        const before = rows()
        drag(row("violet"), -3 * rowHeight)
        wait(50)
        compare(rows(), before)
        compare(TestData.config("tag_stick_to_top_ids"), [id("blue"), id("green"), id("red")].join())
        // The order outlasts the frame.
        app.destroy()
        wait(0)
        start(5)
        tryVerify(() => rows().slice(0, 3).join() === "*blue(1),*green(2),*red(3)")
    }

    function test_renameThroughTheDialog() {
        colours()
        start(4)
        tryCompare(tags(), "count", 3)
        mouseClick(findChild(row("green").parent, "renameButton"))
        const field = findChild(app, "renameField")
        tryVerify(() => field.visible && field.activeFocus)
        compare(field.text, "green")
        field.text = "lime"
        mouseClick(findChild(app, "renameOk"))
        tryVerify(() => rows().indexOf("lime(2)") >= 0)
        verify(rows().indexOf("green(2)") < 0)
        compare(TestData.cardByTitle("two").tags.slice().sort(), ["lime", "red"])
    }

    function test_tapOpensTheCardsOfTheTag() {
        colours()
        start(4)
        mouseClick(row("green"), 20, row("green").height / 2)
        tryVerify(() => current() && current().objectName === "cardsOfTagScreen" && settled())
        compare(current().controller.tagName, "green")
        compare(current().controller.count, 2)
        compare(findChild(current(), "cardsOfTagBar").title, "green(2)")
    }

    // The editor suggests only tags some card carries: a tag whose cards all lost it is not
    // offered, though its row stays in the store.
    function test_editorSuggestsListedTagsOnly() {
        TestData.addTaggedCard("one", ["garden", "gone"])
        TestData.addCard("blank", "")
        TestData.setTags("one", ["garden"])
        start(2)
        tryVerify(() => rows().join() === "garden(1)")
        verify(TestData.tagId("gone") !== "")
        verify(Navigation.toEditCardScreen([], TestData.cardByTitle("blank").id, false, null))
        tryVerify(() => current() && current().objectName === "editCardScreen" && settled())
        compare(current().controller.suggestionTags("g"), ["garden"])
    }
}
