import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The trash screen on the real frame and a temporary database: reaching it from home, the
// deleted cards newest first, restoring with tags, children and backlinks, deleting for good,
// and emptying the trash, which gives the file's space back.
TestCase {
    id: testCase
    name: "Trash"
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
    function idOf(title) { return TestData.cardByTitle(title).id }
    function messageText() { return findChild(app, "messageText").text }
    function titles(model) {
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        return list
    }
    // The trash, opened as a user does: the trash row of the home page's settings drawer.
    function openTrash() {
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        const row = findChild(drawer.list, "settings_trash")
        verify(row !== null)
        waitForRendering(row)
        mouseClick(row)
        tryVerify(() => current() && current().objectName === "trashScreen" && settled()
                  && !current().loading)
        return current()
    }
    function tile(screen, title) {
        const list = findChild(screen, "trashList")
        const index = titles(screen.controller.cards).indexOf(title)
        verify(index >= 0, title)
        list.positionViewAtIndex(index, ListView.Beginning)
        let cell = null
        tryVerify(() => (cell = list.itemAtIndex(index)) !== null)
        waitForRendering(cell)
        return cell
    }
    // Presses the tile's action and answers its dialog.
    function act(screen, title, action, confirm) {
        mouseClick(findChild(tile(screen, title), action))
        const ok = findChild(app, confirm ? "okButton" : "cancelButton")
        tryVerify(() => ok.visible && ok.opacity > 0)
        mouseClick(ok)
        const dialogButton = ok
        tryVerify(() => !dialogButton.visible)
    }

    function test_emptyTrashHasADisabledClearButton() {
        start(0)
        const screen = openTrash()
        compare(findChild(screen, "trashBar").title, "Trash(0)")
        verify(!findChild(screen, "clearTrashButton").enabled)
        verify(findChild(screen, "emptyTrash").visible)
        // Asking for it again while it is shown pushes nothing.
        verify(!Navigation.toTrashScreen())
        compare(Router.depth, 1)
    }

    function test_deletedCardsNewestFirstWithTheDeletionTime() {
        TestData.addCard("Old", "")
        TestData.addCard("New", "")
        start(2)
        TestData.moveToTrash([idOf("Old")])
        wait(1100)  // deletion times are stored to the second
        TestData.moveToTrash([idOf("New")])
        const screen = openTrash()
        compare(titles(screen.controller.cards), ["New", "Old"])
        compare(findChild(screen, "trashBar").title, "Trash(2)")
        const card = findChild(tile(screen, "New"), "trashCard")
        verify(card.showYearPrefix)
        verify(card.selectable)
        compare(card.contentLines, 9999)
        const deleted = card.updatedAt
        verify(Math.abs(deleted.getTime() - Date.now()) < 60000, deleted)
    }

    // A card deleted from its view comes back with its title, body, tags and creation time and
    // its children; its parents were dropped with the deletion, its references come back from
    // the links its body names.
    function test_deleteFromTheViewThenRestore() {
        TestData.addCard("Parent", "")
        TestData.addCard("Ref", "")
        TestData.addTaggedCard("Me", ["alpha", "beta"], ["Parent"])
        TestData.editCard(idOf("Me"), "Body of Me, see [[Ref]]")
        TestData.addCard("Child", "", ["Me"])
        start(4)
        const before = TestData.cardByTitle("Me")
        const created = home().cards.data(home().cards.index(home().cards.indexOf(before.id), 0),
                                          Qt.UserRole + 4)

        verify(Navigation.toCardViewScreen(before.id, "", false))
        tryVerify(() => current().objectName === "cardViewScreen" && settled())
        current().deleteCard()
        const ok = findChild(app, "okButton")
        tryVerify(() => ok.visible)
        mouseClick(ok)
        tryVerify(() => Router.depth === 0 && settled())
        tryCompare(home().cards, "count", 3)

        const screen = openTrash()
        compare(titles(screen.controller.cards), ["Me"])
        compare(findChild(tile(screen, "Me"), "trashCard").tags.slice().sort(), ["alpha", "beta"])
        act(screen, "Me", "restoreAction", true)
        compare(messageText(), "Restore successfully")
        tryCompare(screen.controller, "count", 0)
        compare(TestData.trashTitles(), [])

        tryCompare(home().cards, "count", 4)
        const after = TestData.cardByTitle("Me")
        compare(after.id, before.id)
        compare(after.content, "Body of Me, see [[Ref]]")
        compare(after.tags.slice().sort(), ["alpha", "beta"])
        compare(after.parents, [])
        compare(after.references, ["Ref"])
        compare(TestData.cardByTitle("Child").parents, ["Me"])
        const row = home().cards.indexOf(after.id)
        compare(home().cards.data(home().cards.index(row, 0), Qt.UserRole + 4), created)
        compare(row, 0)  // updated now
    }

    function test_cancelKeepsTheCardInTheTrash_data() {
        return [
            { tag: "restore", action: "restoreAction" },
            { tag: "delete forever", action: "deleteForeverAction" },
        ]
    }
    function test_cancelKeepsTheCardInTheTrash(data) {
        TestData.addCard("Kept", "")
        start(1)
        TestData.moveToTrash([idOf("Kept")])
        const screen = openTrash()
        act(screen, "Kept", data.action, false)
        compare(TestData.trashTitles(), ["Kept"])
        compare(screen.controller.count, 1)
        compare(home().cards.count, 0)
    }

    function test_deleteForever() {
        TestData.addCard("Gone", "")
        TestData.addCard("Stays", "")
        start(2)
        TestData.moveToTrash([idOf("Gone"), idOf("Stays")])
        const screen = openTrash()
        act(screen, "Gone", "deleteForeverAction", true)
        compare(messageText(), "Delete successfully")
        tryCompare(screen.controller, "count", 1)
        compare(TestData.trashTitles(), ["Stays"])
        compare(findChild(screen, "trashBar").title, "Trash(1)")
        compare(home().cards.count, 0)
    }

    // Another card took the title meanwhile: the restored one is renamed as the editor renames
    // a duplicate title, so titles stay unique and [[links]] name one card.
    function test_restoreUnderATakenTitleRenamesTheCard() {
        TestData.addCard("Same", "")
        start(1)
        const oldId = idOf("Same")
        TestData.moveToTrash([oldId])
        TestData.addCard("Same", "the newcomer")
        const screen = openTrash()
        act(screen, "Same", "restoreAction", true)
        tryCompare(home().cards, "count", 2)
        compare(TestData.cardByTitle("Same").content, "the newcomer")
        const restored = titles(home().cards).filter(t => t !== "Same")
        compare(restored.length, 1)
        verify(restored[0].startsWith("Same_"), restored[0])
        compare(TestData.cardByTitle(restored[0]).id, oldId)
    }

    function test_clearAllEmptiesTheTrashAndShrinksTheFile() {
        TestData.generateCards(400, 7)
        const live = TestData.cardCount()
        const trashed = TestData.trashTitles().length  // the generator trashes a few itself
        start(live)
        TestData.moveToTrash(TestData.allCardIds())
        const screen = openTrash()
        tryCompare(screen.controller, "count", live + trashed)
        const sizeBefore = TestData.databaseFileSize()
        const clear = findChild(screen, "clearTrashButton")
        verify(clear.enabled)
        // The file is compacted off the window's thread, behind a dialog that comes and goes.
        const busy = findChild(app, "clearingDialog")
        verify(busy !== null)
        let busyShown = 0
        const onBusy = () => { if (busy.visible) ++busyShown }
        busy.visibleChanged.connect(onBusy)
        mouseClick(clear)
        const ok = findChild(app, "okButton")
        tryVerify(() => ok.visible && ok.opacity > 0)
        mouseClick(ok)
        tryVerify(() => !ok.visible)
        tryVerify(() => !screen.controller.compacting)
        busy.visibleChanged.disconnect(onBusy)
        compare(busyShown, 1)
        tryVerify(() => !busy.visible)
        compare(messageText(), "Clear successfully")
        tryCompare(screen.controller, "count", 0)
        compare(TestData.trashTitles(), [])
        verify(!clear.enabled)
        const sizeAfter = TestData.databaseFileSize()
        verify(sizeAfter < sizeBefore / 2, sizeBefore + " -> " + sizeAfter)
    }
}
