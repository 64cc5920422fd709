import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the tags tab, the cards of a tag and the trash at a narrow and a wide
// window, in both themes and both languages, for a person to look at. Written by
// scripts/project-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "ProjectShots"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {}
    }

    function shot(item, name) {
        wait(1500)   // formulas are typeset off the user-interface thread
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }

    function initTestCase() {
        TestData.loadAppFonts()
        TestData.clearStore()
        TestData.setConfig("tag_stick_to_top_ids", "")
        TestData.generateCards(400, 5)
        TestData.setPreference("detail_card_mode", true)
        // A dozen cards in the trash, and two pinned tags.
        TestData.moveToTrash(TestData.allCardIds().slice(0, 12))
    }
    function cleanupTestCase() {
        Language.changeLanguage("English")
        TestData.clearStore()
        TestData.setConfig("tag_stick_to_top_ids", "")
    }

    function test_shots_data() {
        const rows = []
        for (const width of [400, 1400])
            for (const theme of ["dark", "light"])
                for (const language of ["en", "zh"])
                    rows.push({ tag: width + "-" + theme + "-" + language, width: width,
                                theme: theme, language: language })
        return rows
    }
    function test_shots(data) {
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language === "zh" ? "中文" : "English")
        const window = createTemporaryObject(windowComponent, testCase,
                                             { width: data.width, height: 900 })
        const app = window.contentItem
        window.requestActivate()
        tryVerify(() => findChild(app, "navigationStack") !== null)
        const stack = findChild(app, "navigationStack")
        const home = findChild(stack.parent, "homeController")
        tryVerify(() => home.cards.count === 388)
        const settled = () => !stack.busy
        const suffix = "-" + data.tag

        const tags = findChild(stack.parent, "tagsController")
        if (tags.pinnedCount === 0) {
            tags.togglePin(tags.data(tags.index(5, 0), Qt.UserRole + 1))
            tags.togglePin(tags.data(tags.index(9, 0), Qt.UserRole + 1))
            tryVerify(() => tags.pinnedCount === 2)
        }
        findChild(app, "tab_tags").clicked()
        tryVerify(() => findChild(app, "tagsScreen").visible)
        shot(app, "tags" + suffix)

        const name = tags.data(tags.index(0, 0), Qt.UserRole + 2)
        Navigation.toCardsOfTagScreen(name)
        tryVerify(() => stack.currentItem.objectName === "cardsOfTagScreen" && settled())
        shot(app, "cards-of-tag" + suffix)
        const sort = findChild(stack.currentItem, "sortMenuButton")
        sort.clicked()
        shot(app, "cards-of-tag-menu" + suffix)
        sort.menu.close()

        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled())
        Navigation.toTrashScreen()
        tryVerify(() => stack.currentItem.objectName === "trashScreen" && settled()
                  && !stack.currentItem.loading)
        shot(app, "trash" + suffix)
        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled())
        findChild(app, "tab_home").clicked()
    }
}
