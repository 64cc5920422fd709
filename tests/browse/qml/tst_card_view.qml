import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The card view on the real frame and a temporary database: opening it from a tile, its sidebar,
// following the store, editing, deleting, references, copying, and cards that do not exist.
TestCase {
    id: testCase
    name: "CardView"
    width: 1400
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
        // The sidebar's family: two parents with children of their own, two references named in
        // the order B, A, a child and a backlink.
        TestData.addCard("Parent two", "")
        TestData.addCard("Parent one", "")
        TestData.addCard("A ref", "")
        TestData.addCard("B ref", "")
        TestData.addLinkedCard("Me", "see [[B ref]] and then [[A ref]]", ["Parent two", "Parent one"])
        TestData.addCard("zebra sibling", "", ["Parent one"])
        TestData.addCard("Apple sibling", "", ["Parent two"])
        TestData.addCard("My child", "", ["Me"])
        TestData.addLinkedCard("Fan", "I like [[Me]]")
        app = createTemporaryObject(appComponent, testCase)
        tryVerify(() => home().cards.count === 9)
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
    function waitForView() {
        tryVerify(() => current().objectName === "cardViewScreen" && settled())
        return current()
    }
    function homeTile(title) {
        const grid = findChild(app, "homeGrid")
        const id = TestData.cardByTitle(title).id
        tryVerify(() => home().cards.indexOf(id) >= 0)
        const index = home().cards.indexOf(id)
        grid.positionViewAtIndex(index)
        let cell = null
        tryVerify(() => (cell = grid.itemAtIndex(index)) !== null)
        return cell
    }
    function openFromHome(title) {
        mouseClick(homeTile(title), 40, 20)
        return waitForView()
    }
    function sidebarTitles(view) {
        const model = view.controller.sidebar
        const titles = []
        for (let i = 0; i < model.count; ++i)
            titles.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        return titles
    }
    function menuEntry(view, name) {
        mouseClick(findChild(view, "cardMenuButton"))
        const menu = view.menu
        tryVerify(() => menu.opened)
        waitForRendering(menu.contentItem)
        const entry = findChild(menu.contentItem, name)
        verify(entry, name)
        return entry
    }
    function messageText() { return findChild(app, "messageText").text }

    function test_tapOnATileOpensTheCardAndItsSidebar_data() {
        return [
            { tag: "wide", width: 1400, split: true },
            { tag: "narrow", width: 800, split: false },
        ]
    }
    function test_tapOnATileOpensTheCardAndItsSidebar(data) {
        testCase.width = data.width
        const view = openFromHome("Me")
        compare(view.controller.title, "Me")
        compare(view.panel.content, "see [[B ref]] and then [[A ref]]")
        // Parents, siblings by title (capitals first), references in body order, children,
        // backlinks.
        // (Parents in their stored order, which the store leaves open.)
        const sidebar = sidebarTitles(view)
        compare(sidebar.slice(0, 2).sort(), ["Parent one", "Parent two"])
        compare(sidebar.slice(2), ["Apple sibling", "zebra sibling", "B ref", "A ref", "My child",
                                   "Fan"])
        compare(view.split, data.split)
        compare(findChild(view, "sidebar") !== null, data.split)
        if (data.split) {
            const sidebar = findChild(view, "sidebar")
            tryVerify(() => sidebar.count === 8)
            // A sidebar tile opens that card's view on top.
            const depth = Router.depth
            mouseClick(sidebar.itemAtIndex(4), 40, 20)
            tryVerify(() => Router.depth === depth + 1 && settled())
            compare(current().controller.title, "B ref")
        }
        testCase.width = 1400
    }

    function test_aCardAloneShowsThePanelAlone() {
        TestData.addCard("Loner", "nobody around")
        const view = openFromHome("Loner")
        verify(!view.split)
        verify(view.panel)
        verify(!findChild(view, "sidebar"))
    }

    function test_editFromTheViewShowsTheNewText() {
        const view = openFromHome("Me")
        mouseClick(findChild(view, "editButton"))
        tryVerify(() => current().objectName === "editCardScreen" && settled())
        const editor = current()
        editor.controller.contentController.updateFromField("see [[A ref]] only", 18, 18)
        editor.save()
        tryVerify(() => current() === view && settled())
        tryCompare(view.controller, "content", "see [[A ref]] only")
        compare(view.panel.content, "see [[A ref]] only")
        tryCompare(view.controller.sidebar, "count", 7)  // B ref is no longer referred to
    }

    function test_aWriteElsewhereShowsAtOnce() {
        const view = openFromHome("My child")
        TestData.editCard(TestData.cardByTitle("My child").id, "written elsewhere")
        tryCompare(view.controller, "content", "written elsewhere")
        // A new sibling shows in the sidebar.
        TestData.addCard("Second child", "", ["Me"])
        tryVerify(() => sidebarTitles(view).indexOf("Second child") >= 0)
    }

    function test_keys() {
        const view = openFromHome("My child")
        keyClick(Qt.Key_Return)
        tryVerify(() => current().objectName === "editCardScreen" && settled())
        Router.back()
        tryVerify(() => current() === view && settled())
        tryVerify(() => view.activeFocus)
        keyClick(Qt.Key_Left)
        tryVerify(() => Router.depth === 0 && settled())
    }

    function test_searchButtonOpensAnEmptySearch() {
        const view = openFromHome("My child")
        mouseClick(findChild(view, "searchButton"))
        tryVerify(() => current().objectName === "searchScreen" && settled())
        Router.back()
        tryVerify(() => current() === view && settled())
    }

    function test_deleteMovesTheCardToTheTrash() {
        const view = openFromHome("My child")
        const id = view.controller.cardId
        mouseClick(menuEntry(view, "deleteEntry"))
        const dialog = findChild(app, "okButton")
        tryVerify(() => dialog.visible)
        mouseClick(dialog)
        tryVerify(() => Router.depth === 0 && settled())
        compare(messageText(), "Delete successfully")
        compare(TestData.trashTitles(), ["My child"])
        tryCompare(home().cards, "count", 9 - 1)
        compare(home().cards.indexOf(id), -1)
    }

    function test_deleteIsRefusedWhileOtherCardsReferToIt() {
        const view = openFromHome("A ref")
        mouseClick(menuEntry(view, "deleteEntry"))
        tryCompare(findChild(app, "messageText"), "text",
                   "Delete failed, please remove the reference to the card from other cards first")
        verify(!findChild(app, "okButton").visible)
        compare(TestData.trashTitles(), [])
        compare(current(), view)
    }

    function test_aReferenceInTheBodyOpensThatCard() {
        const view = openFromHome("Me")
        const text = findChild(view.panel, "detailText")
        const shown = text.getText(0, text.length)
        const at = shown.indexOf("A ref")
        verify(at > 0, shown)
        const box = text.positionToRectangle(at + 1)
        const depth = Router.depth
        mouseClick(text, box.x + 2, box.y + box.height / 2)
        tryVerify(() => Router.depth === depth + 1 && settled())
        compare(current().controller.title, "A ref")
        // Its backlink row names Me, which leads back.
        compare(current().panel.backlinksDeduped, ["Me"])
    }

    function test_copyForms_data() {
        return [
            { tag: "card", entry: "copyCardEntry", text: "# Me\n\nsee [[B ref]] and then [[A ref]]" },
            { tag: "title", entry: "copyTitleEntry", text: "Me" },
            { tag: "content", entry: "copyContentEntry", text: "see [[B ref]] and then [[A ref]]" },
            { tag: "url", entry: "copyUrlEntry", text: "cardloom://cards?id=" },
        ]
    }
    function test_copyForms(data) {
        const view = openFromHome("Me")
        mouseClick(menuEntry(view, data.entry))
        const expected = data.entry === "copyUrlEntry" ? data.text + view.controller.cardId
                                                       : data.text
        compare(TestData.clipboardText(), expected)
        tryCompare(findChild(app, "messageText"), "text", "Copy successfully")
    }

    function test_cardInfo() {
        const view = openFromHome("Me")
        mouseClick(menuEntry(view, "cardInfoEntry"))
        const dialog = findChild(view, "cardInfoDialog")
        tryVerify(() => dialog.opened)
        const lines = dialog.lines.map(line => line.label + line.value)
        compare(lines.slice(0, 6), ["Words: 8", "Chars: 34", "Links: 2", "Backlinks: 1",
                                    "Parents: 2", "Children: 1"])
        verify(/^Created at: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(lines[6]), lines[6])
        dialog.close()
    }

    function test_addChildComesBackAsTheNewCardsView() {
        const view = openFromHome("Me")
        const depth = Router.depth
        mouseClick(findChild(view, "addChildButton"))
        tryVerify(() => current().objectName === "editCardScreen" && settled())
        const editor = current()
        editor.controller.onTitleChanged("Newborn")
        editor.save()
        // The editor is replaced by the new card's view, above the parent's.
        tryVerify(() => current().objectName === "cardViewScreen" && current() !== view
                  && settled())
        compare(Router.depth, depth + 1)
        tryCompare(current().controller, "title", "Newborn")
        compare(current().controller.parentTitles, ["Me"])
    }

    function test_aCardThatDoesNotExist() {
        Navigation.toCardViewScreen("no-such-card", "", false)
        const view = waitForView()
        verify(view.controller.missing)
        verify(findChild(view, "cardMissing").visible)
        verify(!view.panel)
        compare(messageText(), "Card not found")
        verify(!findChild(view, "cardMenuButton").visible)
        // A title nobody has opens nothing.
        verify(!Navigation.toCardViewScreenByTitle("Nobody has this title", ""))
        compare(current(), view)
    }

    function test_aCardDeletedElsewhereSaysSo() {
        const view = openFromHome("My child")
        TestData.deleteCard(view.controller.cardId)
        tryVerify(() => view.controller.missing)
        verify(findChild(view, "cardMissing").visible)
        verify(!view.panel)
    }
}
