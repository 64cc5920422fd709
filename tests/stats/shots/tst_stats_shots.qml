import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the statistics screen for a person to look at, in both themes and
// both languages, written by scripts/stats-screenshots.sh into the folder it passes as SHOT_DIR.
TestCase {
    id: testCase
    name: "StatsShots"
    width: 1100
    height: 900
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {
            width: testCase.width
            height: testCase.height
        }
    }

    function shot(item, name) {
        wait(400)
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }

    function initTestCase() {
        TestData.clearCards()
        TestData.generateCards(3000, 5)
    }

    function test_shots_data() {
        return [
            { tag: "light-en", theme: "light", language: "English" },
            { tag: "dark-en", theme: "dark", language: "English" },
            { tag: "light-zh", theme: "light", language: "中文" },
            { tag: "dark-zh", theme: "dark", language: "中文" },
        ]
    }
    function test_shots(data) {
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language)
        const window = createTemporaryObject(windowComponent, testCase)
        const app = window.contentItem
        window.requestActivate()
        tryVerify(() => window.active)
        const stack = findChild(app, "navigationStack")
        tryVerify(() => findChild(app, "homeGrid") && findChild(app, "homeGrid").count === 3000,
                  30000)
        Navigation.toStatsScreen()
        tryVerify(() => stack.currentItem.objectName === "statsScreen" && !stack.busy)
        const screen = stack.currentItem
        // A day of the heat map tapped: its cell outlined, its counts in the message bar.
        const heat = screen.heatMap
        const day = new Date()
        day.setDate(day.getDate() - 20)
        const center = heat.cellCenter(Qt.formatDate(day, "yyyy-MM-dd"))
        mouseClick(heat, center.x, center.y)
        shot(app, "stats-" + data.tag + "-top")
        // The lower part, weekly, with the trackball open.
        const flick = findChild(screen, "statsScroll").contentItem
        flick.contentY = flick.contentHeight - flick.height
        screen.controller.interval = StatsController.Week
        const chart = screen.createdChart
        const plot = chart.chart.plotArea
        mouseClick(chart, plot.x + plot.width * 0.7, plot.y + plot.height / 2)
        shot(app, "stats-" + data.tag + "-bottom")
        Router.backToHome()
    }
}
