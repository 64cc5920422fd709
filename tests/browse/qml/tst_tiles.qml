import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "Tiles"
    width: 400
    height: 600
    visible: true
    when: windowShown

    Component {
        id: tileComponent
        WCard {
            width: 380
            cardId: "c1"
            title: "Plan"
            content: "Some **bold** body\n* item"
            tags: ["ideas", "读书"]
            fromTitles: ["Parent"]
            childTitles: ["Child"]
            childCount: 2
            parentCount: 1
            createdAt: new Date(2023, 0, 2, 3, 4, 5)
            updatedAt: new Date(2024, 2, 5, 14, 7, 9)
        }
    }

    function test_options_data() {
        return [
            { tag: "default", props: {}, parents: true, children: true, actions: true,
              time: "03-05 14:07" },
            { tag: "sidebarMode", props: { sidebarMode: true }, parents: false, children: false,
              actions: false, time: "03-05 14:07" },
            { tag: "showCreatedAt", props: { showCreatedAt: true }, parents: true,
              children: true, actions: true, time: "01-02 03:04" },
            { tag: "showYearPrefix", props: { showYearPrefix: true }, parents: true,
              children: true, actions: true, time: "24-03-05 14:07" },
            { tag: "child is also the parent", props: { childTitles: [] }, parents: true,
              children: false, actions: true, time: "03-05 14:07" },
            { tag: "no parents", props: { fromTitles: [] }, parents: false, children: true,
              actions: true, time: "03-05 14:07" },
        ]
    }
    function test_options(data) {
        const tile = createTemporaryObject(tileComponent, testCase, data.props)
        compare(findChild(tile, "parentsRow").visible, data.parents)
        compare(findChild(tile, "childrenRow").visible, data.children)
        compare(findChild(tile, "actionRow").visible, data.actions)
        compare(findChild(tile, "cardTime").text, data.time)
    }

    SignalSpy { id: linkSpy; signalName: "pressedLink" }
    SignalSpy { id: editSpy; signalName: "pressedEdit" }
    SignalSpy { id: childrenSpy; signalName: "pressedChildren" }
    SignalSpy { id: viewSpy; signalName: "pressedView" }

    // A button shows when asked for and sends its own signal alone; a tap elsewhere on the tile
    // sends pressedView.
    function test_actionsShowWhenAskedForAndSendTheirSignal_data() {
        return [
            { tag: "add child", show: { showLinkAction: true }, button: "addChildAction",
              spy: linkSpy },
            { tag: "edit", show: { showEditAction: true }, button: "editAction", spy: editSpy },
            { tag: "children", show: { showChildrenAction: true }, button: "childrenAction",
              spy: childrenSpy },
        ]
    }
    function test_actionsShowWhenAskedForAndSendTheirSignal(data) {
        const tile = createTemporaryObject(tileComponent, testCase, data.show)
        const spies = [linkSpy, editSpy, childrenSpy, viewSpy]
        for (const spy of spies) {
            spy.target = tile
            spy.clear()
        }
        for (const button of ["addChildAction", "editAction", "childrenAction"])
            compare(findChild(tile, button).visible, button === data.button, button)
        mouseClick(findChild(tile, data.button))
        for (const spy of spies)
            compare(spy.count, spy === data.spy ? 1 : 0, spy.signalName)
        mouseClick(findChild(tile, "cardTitle"))
        compare(viewSpy.count, 1)
        compare(data.spy.count, 1)
    }

    function test_emptyBodyHasNoBodyLine() {
        const tile = createTemporaryObject(tileComponent, testCase, { content: "" })
        verify(!findChild(tile, "cardBody").visible)
    }

    function test_bodyLinesOnLargeScreens() {
        const tile = createTemporaryObject(tileComponent, testCase,
                                           { contentLines: 1, content: "a\nb\nc\nd\ne" })
        // One line asked for: three on a desktop.
        compare(tile.bodyLines, FeatureToggle.isLargeScreen ? 3 : 1)
        tryCompare(findChild(tile, "cardBody"), "truncated", true)
    }

    function test_titleLinesFollowThePreference_data() {
        return [
            { tag: "4", stored: 4, lines: 4 },
            { tag: "50 is no title choice", stored: 50, lines: 2 },
            { tag: "9999", stored: 9999, lines: 9999 },
        ]
    }
    function test_titleLinesFollowThePreference(data) {
        TestData.setPreference("card_title_lines", data.stored)
        const tile = createTemporaryObject(tileComponent, testCase)
        compare(tile.titleLines, data.lines)
        TestData.setPreference("card_title_lines", 2)
    }

    function test_referenceRowIsSortedByCodeUnits() {
        const row = createTemporaryObject(Qt.createComponent("qrc:/Cardloom/browse/CardReferences.qml"),
                                          testCase, { width: 380, cards: ["beta", "Zeta", "alpha"] })
        compare(row.shownTitles, ["Zeta", "alpha", "beta"])
    }

    function test_humanizedTime_data() {
        return [
            { tag: "without year", time: new Date(2024, 2, 5, 14, 7, 9), year: false,
              text: "03-05 14:07" },
            { tag: "with year", time: new Date(2024, 2, 5, 14, 7, 9), year: true,
              text: "24-03-05 14:07" },
            { tag: "end of 1999", time: new Date(1999, 11, 31, 23, 59, 59), year: true,
              text: "99-12-31 23:59" },
        ]
    }
    function test_humanizedTime(data) {
        compare(TimeFormat.humanizedTime(data.time, data.year), data.text)
    }
}
