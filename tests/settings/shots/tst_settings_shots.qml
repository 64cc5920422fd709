import QtQuick
import QtTest
import Cardloom

// Not a test: pictures of the settings drawer over the home page for a person to look at, in
// both themes and both languages, written by scripts/settings-screenshots.sh into SHOT_DIR.
TestCase {
    id: testCase
    name: "SettingsShots"
    width: 420
    height: 860
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        TestData.clearCards()
        TestData.generateCards(40, 3)
        // A newer version is known: the update row shows its red dot.
        TestData.setAppInfo({ app_version: "9.9.0", qq_group_number: "12345", wechat: "cardloom" })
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
        tryVerify(() => findChild(app, "homeGrid") && findChild(app, "homeGrid").count === 40,
                  30000)
        const drawer = findChild(window, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        wait(400)
        grabImage(app).save(TestData.environment("SHOT_DIR") + "/settings-" + data.tag + ".png")
        // The same drawer with the content lines drop-down open.
        const combo = findChild(findChild(drawer.list, "settings_displayLines"), "choice")
        mouseClick(combo)
        wait(400)
        grabImage(app).save(TestData.environment("SHOT_DIR") + "/settings-" + data.tag + "-lines.png")
        keyClick(Qt.Key_Escape)
        drawer.close()
        tryCompare(drawer, "visible", false)
    }
}
