import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the browsing screens (card view, children, waterfall, map) at a narrow
// and a wide window, in both themes and both languages, for a person to look at. Written by
// scripts/browse-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "BrowseShots"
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

    // The card with parents, children and references that has the most neighbours.
    function richestCard(cards) {
        let best = -1
        let bestScore = -1
        for (let i = 0; i < cards.count; ++i) {
            const at = cards.index(i, 0)
            const parents = cards.data(at, Qt.UserRole + 10)
            const children = cards.data(at, Qt.UserRole + 9)
            const links = cards.data(at, Qt.UserRole + 11)
            if (parents === 0 || children === 0 || links === 0)
                continue
            const score = parents + children + links
            if (score > bestScore) {
                bestScore = score
                best = i
            }
        }
        return cards.data(cards.index(best, 0), Qt.UserRole + 1)
    }

    function initTestCase() {
        TestData.loadAppFonts()
        TestData.clearStore()
        TestData.generateCards(400, 5)
        TestData.setPreference("detail_card_mode", true)
    }
    function cleanupTestCase() {
        Language.changeLanguage("English")
        TestData.clearStore()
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
        tryVerify(() => home.cards.count === 400)
        const id = richestCard(home.cards)
        const settled = () => !stack.busy
        const suffix = "-" + data.tag

        Navigation.toCardViewScreen(id, "", false)
        tryVerify(() => stack.currentItem.objectName === "cardViewScreen" && settled())
        shot(app, "card-view" + suffix)
        const view = stack.currentItem
        findChild(view, "cardMenuButton").clicked()
        tryVerify(() => view.menu.opened)
        shot(app, "card-view-menu" + suffix)
        view.menu.close()

        Navigation.toCardChildrenScreen(id)
        tryVerify(() => stack.currentItem.objectName === "cardChildrenScreen" && settled())
        const children = stack.currentItem
        children.controller.withReferences = true
        shot(app, "children" + suffix)
        children.controller.withReferences = false
        findChild(children, "sortMenuButton").clicked()
        shot(app, "children-menu" + suffix)
        findChild(children, "sortMenuButton").menu.close()

        Navigation.toCardMapScreen(id)
        tryVerify(() => stack.currentItem.objectName === "cardMapScreen" && settled())
        const map = stack.currentItem
        const last = map.controller.columns.column(map.controller.columns.count - 1)
        if (last.count > 0)
            map.controller.onTapCard(map.controller.columns.count - 1,
                                     last.data(last.index(0, 0), Qt.UserRole + 1))
        shot(app, "map" + suffix)

        Router.backToHome()
        tryVerify(() => Router.depth === 0 && settled())
        findChild(app, "tab_waterfall").clicked()
        tryVerify(() => findChild(app, "waterfallScreen").visible)
        shot(app, "waterfall" + suffix)
        const waterfall = findChild(app, "waterfallScreen").controller
        waterfall.detailMode = false
        shot(app, "waterfall-titles" + suffix)
        waterfall.detailMode = true
    }
}
