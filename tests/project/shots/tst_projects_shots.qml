import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the projects tab, the "Add to project" dialog and a folder screen
// with a drag in progress, in both themes and both languages, for a person to look at. Written
// by scripts/projects-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "ProjectsShots"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {}
    }

    function shot(item, name) {
        wait(800)
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }

    function initTestCase() {
        TestData.loadAppFonts()
        TestData.clearStore()
        TestData.clearProjectPins()
        TestData.generateCards(400, 5)
    }
    function cleanupTestCase() {
        Language.changeLanguage("English")
        TestData.clearStore()
    }

    function test_shots_data() {
        const rows = []
        for (const theme of ["dark", "light"])
            for (const language of ["en", "zh"])
                rows.push({ tag: theme + "-" + language, theme: theme, language: language })
        return rows
    }
    function test_shots(data) {
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language === "zh" ? "中文" : "English")
        const window = createTemporaryObject(windowComponent, testCase, { width: 1000, height: 800 })
        const app = window.contentItem
        window.requestActivate()
        tryVerify(() => findChild(app, "navigationStack") !== null)
        const stack = findChild(app, "navigationStack")
        const home = findChild(stack.parent, "homeController")
        tryVerify(() => home.cards.count === 400)
        const settled = () => !stack.busy
        const suffix = "-" + data.tag

        // The projects tab, the first project pinned.
        const projects = findChild(stack, "projectsController")
        tryVerify(() => projects.count > 0)
        if (!projects.projects[0].pinned)
            projects.togglePin(projects.projects[projects.count - 1].id)
        mouseClick(findChild(stack, "tab_projects"))
        shot(app, "projects-tab" + suffix)

        // The dialog, from a card view: the projects holding the card greyed out.
        const first = projects.projects[0]
        projects.openProject(first.id)
        tryVerify(() => stack.currentItem.objectName === "cardsOfProjectScreen" && settled())
        const folders = stack.currentItem
        const rows = folders.controller.rows
        waitForRendering(folders)

        // A drag in progress: a card held over another card of its folder.
        const list = findChild(folders, "folderList")
        const kind = (i) => rows.data(rows.index(i, 0), Qt.UserRole + 1)
        let from = -1
        for (let i = 0; i + 1 < rows.count && from < 0; ++i)
            if (kind(i) === "card" && kind(i + 1) === "card")
                from = i
        const over = from + 3
        list.positionViewAtIndex(from, ListView.Center)
        waitForRendering(list)
        const source = list.itemAtIndex(from)
        const handle = findChild(source, "cardDragHandle")
        mousePress(handle, handle.width / 2, handle.height / 2)
        const target = list.itemAtIndex(over)
        const point = target.mapToItem(handle, target.width / 2, target.height * 0.3)
        for (let step = 1; step <= 5; ++step)
            mouseMove(handle, handle.width / 2 + (point.x - handle.width / 2) * step / 5,
                      handle.height / 2 + (point.y - handle.height / 2) * step / 5)
        shot(app, "folders-drag" + suffix)
        const cardId = rows.data(rows.index(from, 0), Qt.UserRole + 9)
        // Let go outside the list: nothing moves.
        mouseMove(handle, -4000, point.y)
        mouseRelease(handle, -4000, point.y)
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())

        verify(Navigation.toCardViewScreen(cardId))
        tryVerify(() => stack.currentItem.objectName === "cardViewScreen" && settled())
        ProjectViewModel.addCardsToProjectDialog([cardId])
        const dialog = findChild(stack.parent, "addToProjectDialog")
        tryVerify(() => dialog.opened)
        shot(app, "add-to-project" + suffix)
        dialog.close()
        Router.back()
        tryVerify(() => Router.depth === 0 && settled())
    }
}
