import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "StatsScreen"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy {
        id: messages
        target: UserMessages
        signalName: "messageRequested"
    }

    function dateDaysAgo(days) {
        const d = new Date()
        d.setDate(d.getDate() - days)
        return Qt.formatDate(d, "yyyy-MM-dd")
    }

    // The app with `count` cards in its list of all cards, and the statistics screen opened
    // through the settings drawer of the home page.
    function openStats(count) {
        const app = createTemporaryObject(appComponent, testCase)
        const home = findChild(app, "homeController")
        tryCompare(home, "cardCount", count, 20000)
        const stack = findChild(app, "navigationStack")
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        mouseClick(findChild(drawer.list, "settings_statistics"))
        tryVerify(() => stack.currentItem.objectName === "statsScreen" && !stack.busy)
        return { app: app, stack: stack, screen: stack.currentItem }
    }

    function init() {
        Router.backToHome()
        messages.clear()
    }

    // The screen's lower part (the created-cards chart) in view.
    function scrollToBottom(screen) {
        const flick = findChild(screen, "statsScroll").contentItem
        flick.contentY = flick.contentHeight - flick.height
        wait(50)
    }

    function test_1_opensOnAGeneratedCollection() {
        // One generated collection for the first three cases.
        TestData.clearCards()
        TestData.generateCards(300, 11)
        const opened = openStats(300)
        const screen = opened.screen
        const controller = screen.controller
        compare(controller.cards, 300)
        compare(findChild(findChild(screen, "cardsCard"), "scalarValue").text, "300")
        verify(controller.usageDays > 1700)
        // The growth line ends at the number of cards.
        const growth = screen.growthChart.series.upperSeries
        compare(growth.count, controller.growthPoints)
        compare(growth.at(growth.count - 1).y, 300)
        // The daily columns open on the last 45 days.
        const view = screen.createdChart.viewport
        fuzzyCompare((view.max - view.min) / 86400000, 46, 1.5)
        // The heat map spans 1800 days and is scrolled to today.
        const heat = screen.heatMap
        verify(heat.contentWidth > 250 * 21)
        compare(heat.scrollX, heat.maxScrollX)
        // The route is not pushed again on top of itself.
        const depth = Router.depth
        verify(!Navigation.toStatsScreen())
        compare(Router.depth, depth)
    }

    function test_2_intervalSwitchChangesTheSeries() {
        const screen = openStats(300).screen
        scrollToBottom(screen)
        const controller = screen.controller
        const columns = screen.createdChart.series.upperSeries
        const view = screen.createdChart.viewport
        compare(columns.count, controller.shownBuckets * 4)
        const days = controller.shownBuckets
        const names = ["Week", "Month", "Year"]
        for (let i = 0; i < names.length; ++i) {
            mouseClick(findChild(screen.intervalSelector, "interval_" + names[i]))
            compare(controller.interval, i + 1)
            compare(columns.count, controller.shownBuckets * 4)
            verify(controller.shownBuckets < days)
        }
        compare(controller.xAxisIntervalType, "years")
        // Years: one slot each, all in view.
        compare(view.min, -0.5)
        compare(view.max, controller.shownBuckets - 0.5)
        mouseClick(findChild(screen.intervalSelector, "interval_Day"))
        compare(controller.shownBuckets, days)
        compare(columns.count, days * 4)
        fuzzyCompare((view.max - view.min) / 86400000, 46, 1.5)
    }

    function test_4_heatMapTapShowsTheDaysCounts_data() {
        return [
            { tag: "created, never edited: counted as updated too", day: 3,
              text: "2 cards created and 2 cards updated on " + dateDaysAgo(3) },
            { tag: "created, edited on later days", day: 5,
              text: "2 cards created on " + dateDaysAgo(5) },
            { tag: "only edits", day: 1, text: "2 cards updated on " + dateDaysAgo(1) },
            { tag: "an empty day", day: 4, text: "0 cards updated on " + dateDaysAgo(4) },
        ]
    }
    function test_4_heatMapTapShowsTheDaysCounts(data) {
        TestData.clearCards()
        TestData.addDatedCard("A", 3, 3)
        TestData.addDatedCard("B", 3, 3)
        TestData.addDatedCard("C", 5, 1)
        TestData.addDatedCard("D", 5, 1)
        const screen = openStats(4).screen
        const heat = screen.heatMap
        const center = heat.cellCenter(dateDaysAgo(data.day))
        mouseClick(heat, center.x, center.y)
        tryCompare(messages, "count", 1)
        compare(messages.signalArguments[0][0], data.text)
        compare(heat.selectedDay, dateDaysAgo(data.day))
    }

    function test_3_chartsZoomAndPanAlongXOnly() {
        const screen = openStats(300).screen
        const chart = screen.growthChart
        const view = chart.viewport
        const span = view.max - view.min
        const plot = chart.chart.plotArea
        // The wheel zooms in about the pointer; the range stays inside the data.
        mouseWheel(chart, plot.x + plot.width / 2, plot.y + plot.height / 2, 0, 240)
        verify(view.max - view.min < span * 0.8)
        verify(view.min >= view.lower && view.max <= view.upper)
        // A drag to the right shows earlier days.
        const before = view.min
        mouseDrag(chart, plot.x + plot.width / 2, plot.y + plot.height / 2, 120, 0)
        verify(view.min < before)
        // A tap opens the trackball on the nearest point.
        mouseClick(chart, plot.x + plot.width / 2, plot.y + plot.height / 2)
        verify(chart.trackedPoint !== null)
        verify(findChild(chart, "trackballText").text.endsWith(" cards"))
    }

    function test_5_emptyCollection() {
        TestData.clearCards()
        const screen = openStats(0).screen
        const controller = screen.controller
        compare(findChild(findChild(screen, "usageCard"), "scalarValue").text, "0")
        compare(findChild(findChild(screen, "cardsCard"), "scalarSuffix").text, "  0.0/d")
        compare(screen.growthChart.series.upperSeries.count, 0)
        compare(screen.createdChart.series.upperSeries.count, 0)
        // The heat map still spans the last 1800 days.
        verify(screen.heatMap.contentWidth > 250 * 21)
    }

    function test_6_axisLabelsFollowTheTheme() {
        const screen = openStats(0).screen
        const axis = screen.growthChart.chart.axisX(screen.growthChart.series)
        // The chart's own theme would set them when the axes join it.
        compare(axis.labelsColor, S.caption.color)
        compare(axis.labelsFont.family, S.caption.font.family)
        for (const mode of ["dark", "light"]) {
            Theme.setMode(mode)
            compare(axis.labelsColor, S.caption.color)
        }
    }
}
