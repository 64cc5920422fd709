import QtQuick
import QtTest
import Cardloom

// Not a test: how long the tags tab and the trash keep the user-interface thread on a large
// collection (SCALE_DB, e.g. 100k generated cards with some 500 tags), in a real window. Each
// figure is the time from the action to the next rendered frame. Run by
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

    function test_scale() {
        verify(TestData.useDatabaseCopy(TestData.environment("SCALE_DB")))
        const window = createTemporaryObject(windowComponent, testCase, { width: 1400, height: 900 })
        const app = window.contentItem
        tryVerify(() => findChild(app, "navigationStack") !== null, 60000)
        const stack = findChild(app, "navigationStack")
        const home = findChild(stack.parent, "homeController")
        tryVerify(() => home.cards.count > 0, 120000)
        rendered(app)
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
        report("opening the trash of " + trash.controller.count + " cards")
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
        report("clearing the trash (with VACUUM)")
    }
}
