import QtQuick
import QtTest
import Cardloom

TestCase {
    id: testCase
    name: "CardPanel"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: panelComponent
        DetailOfCard {
            width: 400
            height: 800
            title: "Plan"
            content: "x"
        }
    }

    function rowsOf(panel) {
        return {
            children: findChild(panel, "childrenReferences"),
            backlinks: findChild(panel, "backlinkReferences"),
            divider: findChild(panel, "detailDivider"),
            more: findChild(panel, "showDuplicates"),
        }
    }

    // A child that is also a reference, a backlink that is also a parent.
    readonly property var relations: ({
        parentTitles: ["P"],
        childrenDeduped: ["C"],
        childrenDuped: ["R"],
        backlinksDeduped: ["B"],
        backlinksDuped: ["P"],
    })

    function test_rows_data() {
        return [
            { tag: "hide off", hide: false, tap: false, children: ["C", "R"], backlinks: ["B"],
              more: true },
            { tag: "hide on", hide: true, tap: false, children: ["C"], backlinks: ["B"],
              more: true },
            { tag: "hide on, duplicates shown", hide: true, tap: true, children: ["C", "R"],
              backlinks: ["B", "P"], more: false },
            { tag: "hide off, duplicates shown", hide: false, tap: true, children: ["C", "R"],
              backlinks: ["B", "P"], more: false },
        ]
    }
    function test_rows(data) {
        TestData.setPreference("hide_duplicated_card_children", data.hide)
        const panel = createTemporaryObject(panelComponent, testCase, relations)
        const rows = rowsOf(panel)
        if (data.tap)
            mouseClick(rows.more)
        verify(rows.children.visible)
        compare(rows.children.shownTitles, data.children)
        compare(rows.backlinks.shownTitles, data.backlinks)
        compare(rows.more.visible, data.more)
        verify(rows.divider.visible)
        TestData.setPreference("hide_duplicated_card_children", false)
    }

    function test_onlyDuplicatedChildrenAreHiddenWithThePreference() {
        TestData.setPreference("hide_duplicated_card_children", true)
        const panel = createTemporaryObject(panelComponent, testCase,
                                            { childrenDeduped: [], childrenDuped: ["R"] })
        const rows = rowsOf(panel)
        verify(!rows.children.visible)
        verify(rows.more.visible)
        mouseClick(rows.more)
        verify(rows.children.visible)
        TestData.setPreference("hide_duplicated_card_children", false)
    }

    function test_copyGivesMarkdownHeading() {
        const panel = createTemporaryObject(panelComponent, testCase)
        const text = findChild(panel, "detailText")
        tryVerify(() => text.length > 0)
        const document = text.children.length >= 0 ? findChild(panel, "detailText") : null
        verify(document)
        const detail = findDetail(panel)
        compare(detail.copyText(0, text.length), "# Plan\n\nx")
    }

    function test_emptyBodyHasNoSpacer() {
        const panel = createTemporaryObject(panelComponent, testCase, { content: "" })
        const text = findChild(panel, "detailText")
        tryVerify(() => text.length > 0)
        compare(findDetail(panel).copyText(0, text.length), "# Plan")
    }

    function test_bulletsAndMarksCopyAsWritten() {
        const panel = createTemporaryObject(panelComponent, testCase,
                                            { content: "**b** and [[Ref]]\n* item" })
        const text = findChild(panel, "detailText")
        tryVerify(() => text.length > 0)
        compare(findDetail(panel).copyText(0, text.length),
                "# Plan\n\n**b** and [[Ref]]\n* item")
    }

    function test_textAfterADisplayFormulaStartsAtTheLeft() {
        const panel = createTemporaryObject(panelComponent, testCase,
                                            { content: "$$x^2$$\nafter the formula" })
        const text = findChild(panel, "detailText")
        tryVerify(() => text.length > 0)
        // Once typeset, the formula is one character in its own centred paragraph.
        tryVerify(() => text.getText(0, text.length).indexOf("x^2") < 0, 20000)
        const at = text.getText(0, text.length).indexOf("after")
        verify(at > 0)
        compare(text.positionToRectangle(at).x, 0)
        compare(findDetail(panel).copyText(0, text.length), "# Plan\n\n$$x^2$$\nafter the formula")
    }

    function findDetail(panel) {
        // The document filler sits beside the text inside the card surface.
        const surface = findChild(panel, "cardSurface")
        return findByType(surface, "copyText")
    }
    function findByType(item, method) {
        if (item && typeof item[method] === "function")
            return item
        const kids = item ? (item.data || item.children || []) : []
        for (let i = 0; i < kids.length; ++i) {
            const found = findByType(kids[i], method)
            if (found)
                return found
        }
        return null
    }
}
