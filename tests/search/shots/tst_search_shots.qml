import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the search bar for a person to look at, written by
// scripts/search-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "SearchShots"
    width: 900
    height: 700
    visible: true
    when: windowShown

    // The real window, with its Material theme and palette.
    Component {
        id: windowComponent
        Main {
            width: testCase.width
            height: testCase.height
        }
    }

    function shot(item, name) {
        wait(1200)   // formulas in the tiles behind are typeset off the user-interface thread
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }

    function test_shots_data() {
        return [
            { tag: "dark-en", theme: "dark", language: "English" },
            { tag: "light-en", theme: "light", language: "English" },
            { tag: "dark-zh", theme: "dark", language: "中文" },
            { tag: "light-zh", theme: "light", language: "中文" },
        ]
    }
    function test_shots(data) {
        TestData.clearCards()
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language)
        TestData.setPreference("search_history", "garden notes|,|记忆|,|Memory palace")
        TestData.addCard("Memory palace", "A method of loci: walk through a **memory** palace.\n"
                         + "Each room holds one idea.", [], 300, ["memory", "method"])
        TestData.addCard("记忆宫殿", "用空间记忆 memory 的方法。\n第二行没有。", [], 200)
        TestData.addCard("Garden notes", "Roses, tulips and a long line that keeps going "
                         + "so that it has to be cut with an ellipsis at the end of the row "
                         + "because no window is this wide, memory or not.", [], 100)
        TestData.addCard("Garden memory", "first line\nsecond garden line\nthird memory line",
                         [], 50)
        const window = createTemporaryObject(windowComponent, testCase)
        const app = window.contentItem
        window.requestActivate()
        tryVerify(() => window.active)
        tryVerify(() => findChild(app, "homeSearchBar") !== null)
        const bar = findChild(app, "homeSearchBar")
        shot(app, "search-" + data.tag + "-closed")

        bar.focusField()
        tryVerify(() => bar.controller.history.length === 3)
        bar.controller.moveHighlightDown()
        shot(app, "search-" + data.tag + "-history")

        bar.controller.query = "memory"
        tryVerify(() => bar.controller.results.count === 5)
        bar.controller.moveHighlightDown()
        bar.controller.moveHighlightDown()
        shot(app, "search-" + data.tag + "-results")

        bar.controller.query = "garden memory"
        tryVerify(() => !bar.controller.searching && bar.controller.results.count === 2)
        shot(app, "search-" + data.tag + "-words")

        Navigation.toSearchScreen("记忆", null)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => stack.currentItem.objectName === "searchScreen" && !stack.busy)
        tryVerify(() => stack.currentItem.searchController.results.count > 0)
        shot(app, "search-" + data.tag + "-screen")
        Router.backToHome()
    }
}
