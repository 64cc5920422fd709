import QtQuick
import QtTest
import Cardloom

// Not a test: how long the tags tab, the trash and a large project keep the user-interface
// thread on a large collection (SCALE_DB, e.g. 100k generated cards with some 300 tags and a
// project of 5,000 cards in 200 folders added by scripts/make-scale-project.py), in a real
// window. Each figure is the time from the action to the next rendered frame. Run by
// scripts/project-scale.sh.
TestCase {
    id: testCase
    name: "ProjectScale"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {}
    }

    property real wallStart: 0
    property real cpuStart: 0
    function mark() {
        wallStart = Date.now()
        cpuStart = TestData.threadCpuMs()
    }
    function report(what) {
        console.log("SCALE " + what + ": " + Math.round(Date.now() - wallStart) + " ms wall, "
                    + Math.round(TestData.threadCpuMs() - cpuStart) + " ms CPU")
    }
    function rendered(item) { waitForRendering(item, 60000) }
    // Scrolls a list from top to bottom in steps of a screen, one frame each; reports the
    // slowest step.
    function scrollThrough(list, what) {
        let slowest = 0
        let steps = 0
        list.contentY = list.originY
        while (!list.atYEnd && steps < 400) {
            const start = Date.now()
            list.contentY = Math.min(list.contentY + list.height,
                                     list.originY + list.contentHeight - list.height)
            rendered(list)
            slowest = Math.max(slowest, Date.now() - start)
            ++steps
        }
        console.log("SCALE scrolling " + what + ": " + steps + " screens, slowest " + slowest
                    + " ms")
    }

    // The app's window on a fresh copy of SCALE_DB, once its collection is listed.
    function startApp() {
        verify(TestData.useDatabaseCopy(TestData.environment("SCALE_DB")))
        const window = createTemporaryObject(windowComponent, testCase, { width: 1400, height: 900 })
        const app = window.contentItem
        tryVerify(() => findChild(app, "navigationStack") !== null, 60000)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => findChild(stack.parent, "homeController").cards.count > 0, 120000)
        rendered(app)
        return app
    }

    function test_scale() {
        const app = startApp()
        const stack = findChild(app, "navigationStack")
        const home = findChild(stack.parent, "homeController")
        const tags = findChild(stack.parent, "tagsController")
        console.log("SCALE collection: " + home.cards.count + " cards, " + tags.count + " tags")

        mark()
        mouseClick(findChild(stack.parent, "tab_tags"))
        const screen = findChild(stack.parent, "tagsScreen")
        tryVerify(() => screen.visible)
        rendered(app)
        report("switching to the tags tab")
        scrollThrough(findChild(screen, "tagList"), "the tags tab")

        mark()
        tags.togglePin(tags.data(tags.index(tags.count - 1, 0), Qt.UserRole + 1))
        tryVerify(() => tags.data(tags.index(0, 0), Qt.UserRole + 4) === true, 60000)
        rendered(app)
        report("pinning the last tag")

        mark()
        TestData.editCard(home.cards.data(home.cards.index(0, 0), Qt.UserRole + 1), "edited")
        tryVerify(() => home.cards.data(home.cards.index(0, 0), Qt.UserRole + 3) === "edited", 60000)
        rendered(app)
        report("a save followed by the home list and the tag counts")

        mouseClick(findChild(stack.parent, "tab_home"))
        const ids = TestData.allCardIds().slice(0, 10000)
        mark()
        TestData.moveToTrash(ids)
        tryVerify(() => home.cards.count <= TestData.cardCount(), 120000)
        rendered(app)
        report("moving 10,000 cards to the trash")

        mark()
        Navigation.toTrashScreen()
        tryVerify(() => stack.currentItem.objectName === "trashScreen" && !stack.busy, 60000)
        rendered(app)
        const trash = stack.currentItem
        report("opening the trash (the screen in place)")
        tryVerify(() => !trash.loading, 60000)
        rendered(app)
        report("opening the trash of " + trash.controller.count + " cards (its tiles shown)")
        scrollThrough(findChild(trash, "trashList"), "the first screens of the trash")

        mark()
        trash.controller.restore(trash.controller.cards.data(trash.controller.cards.index(0, 0),
                                                             Qt.UserRole + 1))
        const count = trash.controller.count
        tryVerify(() => trash.controller.count < count, 60000)
        rendered(app)
        report("restoring a card from the trash")

        mark()
        trash.controller.clear()
        tryVerify(() => trash.controller.count === 0, 120000)
        rendered(app)
        report("clearing the trash (its rows)")
        mark()
        tryVerify(() => !trash.controller.compacting, 300000)
        rendered(app)
        report("compacting the file off this thread (this thread meanwhile)")

        // The first save after the compaction: the list of all cards patches the card.
        mouseClick(findChild(trash, "backButton"))
        tryVerify(() => stack.currentItem.objectName !== "trashScreen" && !stack.busy, 60000)
        rendered(app)
        mark()
        TestData.editCard(home.cards.data(home.cards.index(0, 0), Qt.UserRole + 1), "after")
        tryVerify(() => home.cards.data(home.cards.index(0, 0), Qt.UserRole + 3) === "after", 60000)
        rendered(app)
        report("the first save after the compaction")
    }

    // The largest project of the collection, on its folder screen.
    function test_largeProject() {
        const app = startApp()
        const stack = findChild(app, "navigationStack")
        const settled = () => !stack.busy
        const home = findChild(stack.parent, "homeController")

        mark()
        mouseClick(findChild(stack.parent, "tab_projects"))
        const projectsScreen = findChild(stack.parent, "projectsScreen")
        tryVerify(() => projectsScreen.visible)
        rendered(app)
        report("switching to the projects tab")
        const projects = findChild(stack.parent, "projectsController")
        let largest = null
        for (const project of projects.projects) {
            if (!largest || project.count > largest.count)
                largest = project
        }
        verify(largest && largest.count > 0, "a project in SCALE_DB")
        const projectList = findChild(projectsScreen, "projectList")
        let projectRow = null
        for (let i = 0; i < projectList.count && !projectRow; ++i) {
            const item = projectList.itemAtIndex(i)
            if (item && item.modelData.id === largest.id)
                projectRow = item
        }
        verify(projectRow, "the project's row")

        mark()
        mouseClick(projectRow)
        tryVerify(() => stack.currentItem.objectName === "cardsOfProjectScreen" && settled(), 60000)
        const screen = stack.currentItem
        const list = findChild(screen, "folderList")
        rendered(app)
        report("opening the folder screen")
        const rows = screen.controller.rows
        let folders = 0
        for (let i = 0; i < rows.count; ++i)
            folders += rows.data(rows.index(i, 0), Qt.UserRole + 1) === "folder" ? 1 : 0
        console.log("SCALE the project: " + screen.controller.cardsCount + " cards in " + folders
                    + " folders, " + rows.count + " rows")
        scrollThrough(list, "the folder screen")

        list.contentY = list.originY
        rendered(app)
        const firstFolder = () => list.itemAtIndex(0)
        mark()
        mouseClick(findChild(firstFolder(), "expandButton"))
        tryVerify(() => !firstFolder().expanded)
        rendered(app)
        report("collapsing the first folder")
        mark()
        mouseClick(findChild(firstFolder(), "expandButton"))
        tryVerify(() => firstFolder().expanded)
        rendered(app)
        report("opening it again")

        // Drag the first card of the first folder onto the first card of the second folder.
        const source = list.itemAtIndex(1)
        const handle = findChild(source, "cardDragHandle")
        const target = list.itemAtIndex(firstFolder().cardCount + 2)
        verify(target && target.kind === "card", "the second folder's first card is shown")
        const to = target.mapToItem(handle, target.width / 2, target.height * 0.25)
        mark()
        mousePress(handle, handle.width / 2, handle.height / 2)
        for (let step = 1; step <= 8; ++step) {
            mouseMove(handle, handle.width / 2 + (to.x - handle.width / 2) * step / 8,
                      handle.height / 2 + (to.y - handle.height / 2) * step / 8)
            wait(0)
        }
        rendered(app)
        report("dragging a card over 8 moves")
        const movedId = source.cardId
        mark()
        mouseRelease(handle, to.x, to.y)
        rendered(app)
        report("dropping it into the next folder")
        compare(list.itemAtIndex(firstFolder().cardCount + 2).cardId, movedId)

        // All cards of the tag nearest to 500 cards, from the tag's screen.
        const tags = findChild(stack.parent, "tagsController")
        let tag = ""
        let tagCount = 0
        for (let i = 0; i < tags.count; ++i) {
            const n = tags.data(tags.index(i, 0), Qt.UserRole + 3)
            if (!tag || Math.abs(n - 500) < Math.abs(tagCount - 500)) {
                tag = tags.data(tags.index(i, 0), Qt.UserRole + 2)
                tagCount = n
            }
        }
        const before = screen.controller.cardsCount
        mark()
        verify(Navigation.toCardsOfTagScreen(tag))
        tryVerify(() => stack.currentItem.objectName === "cardsOfTagScreen" && settled(), 60000)
        rendered(app)
        report("opening the cards of a tag of " + tagCount + " cards")
        mark()
        mouseClick(findChild(stack.currentItem, "addToProjectButton"))
        // On the window's overlay, outside its content item.
        const dialog = findChild(app.Window.window, "addToProjectDialog")
        tryVerify(() => dialog.opened, 60000)
        rendered(app)
        report("opening the Add to project dialog")
        const choices = findChild(dialog.contentItem, "choiceList")
        let choice = null
        for (let i = 0; i < choices.count && !choice; ++i) {
            const item = choices.itemAtIndex(i)
            if (item && item.modelData.id === largest.id)
                choice = item
        }
        verify(choice, "the project in the dialog")
        mark()
        mouseClick(choice)
        tryVerify(() => screen.controller.cardsCount > before, 60000)
        rendered(app)
        report("adding " + tagCount + " cards to the project ("
               + (screen.controller.cardsCount - before) + " new)")

        mark()
        Router.back()
        tryVerify(() => stack.currentItem === screen && settled(), 60000)
        rendered(app)
        report("returning to the folder screen")
        scrollThrough(list, "the folder screen after the addition")

        mark()
        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled(), 60000)
        rendered(app)
        report("returning home from the folder screen")
    }
}
