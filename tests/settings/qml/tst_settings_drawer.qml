import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The settings drawer of the home page: its rows, what each opens, and the settings that
// redraw the open screens at once and stay after the frame is built again.
TestCase {
    id: testCase
    name: "SettingsDrawer"
    width: 500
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

    function init() {
        Router.backToHome()
        messages.clear()
        TestData.clearCards()
        TestData.recordOpenedUrls()
        TestData.setAppInfo({ app_version: "1.0.0" })
        Language.changeLanguage("English")
        Theme.setMode("dark")
        TestData.setPreference("card_display_lines", null)
        TestData.setPreference("card_title_lines", null)
        TestData.setPreference("hide_duplicated_card_children", null)
    }

    // The app with the drawer opened through the menu button.
    function openDrawer() {
        const app = createTemporaryObject(appComponent, testCase)
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        return { app: app, drawer: drawer, stack: findChild(app, "navigationStack") }
    }

    // The row, scrolled into view first: the last rows are below the fold of a short window.
    function row(drawer, id) {
        const index = drawer.controller.entries.ids().indexOf(id)
        verify(index >= 0, "no row " + id)
        drawer.list.positionViewAtIndex(index, ListView.Contain)
        let r = null
        tryVerify(() => (r = findChild(drawer.list, "settings_" + id)) !== null, 2000, "no row " + id)
        return r
    }

    function test_rowsInOrder() {
        const s = openDrawer()
        compare(s.drawer.controller.entries.ids(),
                ["trash", "statistics", "cloudBackup", "language", "theme", "displayLines",
                 "titleLines", "hideDuplicated", "exportBackup", "importBackup", "exportMarkdown",
                 "importMarkdown", "userGuide", "checkUpdate", "privacyPolicy"])
        // Dividers between the groups only.
        verify(row(s.drawer, "cloudBackup").divider)
        verify(row(s.drawer, "language").divider)
        verify(row(s.drawer, "exportBackup").divider)
        verify(!row(s.drawer, "exportMarkdown").divider)
        verify(!row(s.drawer, "importMarkdown").divider)
        verify(row(s.drawer, "theme").divider)
        verify(!row(s.drawer, "displayLines").divider)
        compare(findChild(row(s.drawer, "checkUpdate"), "trailingText").text,
                "current " + s.drawer.controller.version)
        verify(!findChild(row(s.drawer, "checkUpdate"), "badge").visible)
        // The cloud backup row carries the backup's status, and only that row.
        const status = findChild(row(s.drawer, "cloudBackup"), "cloudStatus")
        verify(status.visible)
        compare(status.text, "(unset)")
        verify(!findChild(row(s.drawer, "statistics"), "cloudStatus").visible)
    }

    // The community rows show for Chinese readers, for what the document names.
    function test_communityRows_data() {
        return [
            { tag: "English, all named", language: "English",
              info: { app_version: "1.0.0", qq_group_number: "1", wechat: "w" }, rows: [] },
            { tag: "Chinese, all named", language: "中文",
              info: { app_version: "1.0.0", qq_group_number: "1", wechat: "w" },
              rows: ["qqGroup", "wechat"] },
            { tag: "Chinese, group only", language: "中文",
              info: { app_version: "1.0.0", qq_group_number: "1" }, rows: ["qqGroup"] },
            { tag: "Chinese, nothing named", language: "中文",
              info: { app_version: "1.0.0" }, rows: [] },
        ]
    }
    function test_communityRows(data) {
        TestData.setAppInfo(data.info)
        Language.changeLanguage(data.language)
        const s = openDrawer()
        const ids = s.drawer.controller.entries.ids()
        compare(ids.filter(id => ["qqGroup", "wechat", "weibo"].includes(id)), data.rows)
        if (data.rows.length > 0) {
            compare(ids.indexOf(data.rows[0]), ids.indexOf("userGuide") + 1)
            verify(row(s.drawer, data.rows[0]).divider)
        }
    }

    function test_rowsOpenTheirScreens_data() {
        return [
            { tag: "statistics", row: "statistics", screen: "statsScreen" },
            { tag: "cloud backup", row: "cloudBackup", screen: "cloudSyncScreen" },
            { tag: "privacy policy", row: "privacyPolicy", screen: "privacyPolicyScreen" },
        ]
    }
    function test_rowsOpenTheirScreens(data) {
        const s = openDrawer()
        mouseClick(row(s.drawer, data.row))
        tryVerify(() => s.stack.currentItem.objectName === data.screen && !s.stack.busy)
        tryCompare(s.drawer, "position", 0)
        if (data.row === "privacyPolicy") {
            const text = findChild(s.stack.currentItem, "policyText")
            verify(text.text.indexOf("# Privacy Policy") === 0)
            compare(s.stack.currentItem.header.title, "User Agreement and Privacy Policy")
        }
        mouseClick(findChild(s.stack.currentItem, "backButton"))
        tryCompare(Router, "depth", 0)
    }

    // The guide in the interface's language opens in the browser.
    function test_userGuide_data() {
        return [
            { tag: "English", language: "English", url: "https://example.org/en" },
            { tag: "Chinese", language: "中文", url: "https://example.org/zh" },
        ]
    }
    function test_userGuide(data) {
        TestData.setAppInfo({ app_version: "1.0.0", user_guide_en: "https://example.org/en",
                              user_guide_zh: "https://example.org/zh" })
        Language.changeLanguage(data.language)
        const s = openDrawer()
        mouseClick(row(s.drawer, "userGuide"))
        tryVerify(() => TestData.openedUrls().length === 1)
        compare(TestData.openedUrls(), [data.url])
    }

    function test_userGuideThatCannotOpen() {
        TestData.setAppInfo({ app_version: "1.0.0", user_guide_en: "no-handler:guide" })
        const s = openDrawer()
        mouseClick(row(s.drawer, "userGuide"))
        tryCompare(messages, "count", 1)
        compare(messages.signalArguments[0][0], "Failed to open the user guide: no-handler:guide")
        compare(messages.signalArguments[0][1], 5000)
        compare(String(messages.signalArguments[0][2]), "#ff0000")
    }

    function test_checkUpdate() {
        // The same version: a message, nothing opened.
        let s = openDrawer()
        mouseClick(row(s.drawer, "checkUpdate"))
        tryCompare(messages, "count", 1)
        compare(messages.signalArguments[0][0], "Already the latest version")
        compare(messages.signalArguments[0][1], 3000)
        compare(TestData.openedUrls(), [])

        // A newer one: a red dot, and the download address opens.
        TestData.setAppInfo({ app_version: "99.1.0", apk_download_url: "https://example.org/get" })
        s.app.destroy()
        wait(0)
        s = openDrawer()
        const check = row(s.drawer, "checkUpdate")
        tryVerify(() => findChild(check, "badge").visible)
        mouseClick(check)
        tryVerify(() => TestData.openedUrls().length === 1)
        compare(TestData.openedUrls(), ["https://example.org/get"])
    }

    function choose(drawer, id, index) {
        const combo = findChild(row(drawer, id), "choice")
        verify(combo.visible)
        combo.currentIndex = index
        combo.activated(index)
    }

    function test_themeRedrawsAndClosesTheDrawer() {
        TestData.addCard("A card", "body")
        const s = openDrawer()
        const before = TestData.themeChangeCount()
        choose(s.drawer, "theme", 1)  // Light
        verify(!Theme.dark)
        compare(TestData.preference("user_theme_mode"), "light")
        compare(TestData.themeChangeCount(), before + 1)
        tryCompare(s.drawer, "position", 0)
        // The tiles on the home page took the light colours.
        const grid = findChild(s.app, "homeGrid")
        tryVerify(() => findChild(grid, "cardTile") !== null)
        compare(String(findChild(grid, "cardTile").color), String(Theme.cardColor))
        compare(findChild(row(s.drawer, "theme"), "choice").currentText, "Light")
    }

    function test_languageRedrawsAtOnce() {
        const s = openDrawer()
        choose(s.drawer, "language", 1)  // 中文
        compare(TestData.preference("language"), "中文")
        compare(findChild(s.drawer, "settingsBar").title, "设置")
        compare(findChild(row(s.drawer, "statistics"), "titleText").text, "统计")
        compare(findChild(row(s.drawer, "theme"), "choice").currentText, "黑色")
        choose(s.drawer, "language", 2)  // English
        compare(findChild(s.drawer, "settingsBar").title, "Settings")
    }

    // Lines of title and body on the home tiles follow the drop-downs at once and keep their
    // values when the frame is built again.
    function test_linesRedrawTilesAndSurviveARebuild_data() {
        return [
            { tag: "body lines", row: "displayLines", index: 4, key: "card_display_lines",
              value: 8, tileProperty: "contentLines" },
            { tag: "title lines", row: "titleLines", index: 3, key: "card_title_lines",
              value: 4, tileProperty: "titleLines" },
        ]
    }
    function test_linesRedrawTilesAndSurviveARebuild(data) {
        TestData.addCard("A title long enough to wrap over several lines of a narrow tile ".repeat(4),
                         "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten")
        let s = openDrawer()
        const grid = findChild(s.app, "homeGrid")
        tryVerify(() => findChild(grid, "cardTile") !== null)
        const tile = findChild(grid, "cardTile")
        const heightBefore = tile.height
        choose(s.drawer, data.row, data.index)
        compare(TestData.preference(data.key), data.value)
        compare(tile[data.tileProperty], data.value)
        tryVerify(() => tile.height > heightBefore)
        // Built again from scratch, as after a restart.
        s.app.destroy()
        wait(0)
        s = openDrawer()
        const again = findChild(findChild(s.app, "homeGrid"), "cardTile")
        tryVerify(() => again !== null)
        compare(again[data.tileProperty], data.value)
        compare(findChild(row(s.drawer, data.row), "choice").currentText, String(data.value))
    }

    // A preference file whose values have the wrong types: the drawer shows the defaults.
    function test_wrongTypesReadAsDefaults() {
        TestData.setPreference("language", 7)
        TestData.setPreference("user_theme_mode", ["dark"])
        TestData.setPreference("card_display_lines", "8")
        TestData.setPreference("card_title_lines", 4.5)
        TestData.setPreference("hide_duplicated_card_children", "yes")
        const s = openDrawer()
        const c = s.drawer.controller
        compare(c.language, "System")
        compare(c.themeMode, "system")
        compare(c.displayLines, 1)
        compare(c.titleLines, 2)
        compare(c.hideDuplicatedCardChildren, false)
        compare(findChild(row(s.drawer, "displayLines"), "choice").currentText, "1")
        compare(findChild(row(s.drawer, "titleLines"), "choice").currentText, "2")
        TestData.setPreference("user_theme_mode", null)
        TestData.setPreference("language", null)
    }

    function test_hideDuplicatedSwitch() {
        const s = openDrawer()
        const toggle = findChild(row(s.drawer, "hideDuplicated"), "switch")
        verify(!toggle.checked)
        mouseClick(toggle)
        compare(TestData.preference("hide_duplicated_card_children"), true)
        verify(DisplayPrefs.hideDuplicatedCardChildren)
        verify(s.drawer.opened)
    }

    function test_tabClosesTheDrawer() {
        const s = openDrawer()
        findChild(s.app, "tab_home").clicked()
        tryCompare(s.drawer, "position", 0)
    }
}
