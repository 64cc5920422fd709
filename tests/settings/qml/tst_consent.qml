import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The consent mode: the legal rows of the drawer, the text of "/privacy_policy", and the
// consent prompt after the first frame, which only its buttons close.
TestCase {
    id: testCase
    name: "Consent"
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

    function init() {
        Router.backToHome()
        Language.changeLanguage("English")
        TestData.clearCards()
        TestData.recordOpenedUrls()
        TestData.setAppInfo({ app_version: "1.0.0" })
        TestData.interceptQuit()
        TestData.setPreference("privacy_approve10", null)
        TestData.restartConsentCheck()
    }

    function cleanup() {
        TestData.setConsentMode(false)
        TestData.restartConsentCheck()
    }

    // The app started as in a new process; the prompt's check has run once this returns.
    function startApp() {
        const app = createTemporaryObject(appComponent, testCase)
        const prompt = findChild(app, "consentPrompt")
        verify(prompt, "no consent prompt")
        waitForRendering(app)
        wait(50)  // the check runs on the next turn of the event loop after the frame
        return { app: app, prompt: prompt }
    }

    function button(prompt, name) {
        const b = findChild(prompt.footer, name)
        verify(b, "no button " + name)
        return b
    }

    function test_promptTexts() {
        TestData.setConsentMode(true)
        const s = startApp()
        tryCompare(s.prompt, "opened", true)
        compare(s.prompt.title, "用户须知")
        const text = findChild(s.prompt, "consentText").text
        verify(text.indexOf("卡织笔记") >= 0, text)
        verify(text.indexOf("联网") >= 0 && text.indexOf("权限") >= 0, text)
        verify(/<a href="user_agreement">《用户协议》<\/a>/.test(text), text)
        verify(/<a href="privacy">《隐私政策》<\/a>/.test(text), text)
        verify(text.endsWith("了解你的用户权益及相关使用数据的处理办法。"), text)
        compare(button(s.prompt, "consentDisagreeButton").text, "不同意并退出")
        compare(button(s.prompt, "consentAgreeButton").text, "同意")
    }

    // Neither Escape (also the back hot key), a tap beside it nor a tap on the page closes it.
    function test_onlyButtonsClose() {
        TestData.setConsentMode(true)
        const s = startApp()
        tryCompare(s.prompt, "opened", true)
        keyClick(Qt.Key_Escape)
        mouseClick(s.app, 10, s.app.height - 10)
        KeyActions.backAction()
        wait(100)
        verify(s.prompt.visible)
        compare(TestData.quitCount(), 0)
        compare(TestData.preference("privacy_approve10"), undefined)
    }

    function test_agreeIsStoredAndAsksNoMore() {
        TestData.setConsentMode(true)
        let s = startApp()
        tryCompare(s.prompt, "opened", true)
        mouseClick(button(s.prompt, "consentAgreeButton"))
        tryCompare(s.prompt, "visible", false)
        compare(TestData.preference("privacy_approve10"), "1")
        compare(TestData.quitCount(), 0)

        // A later start finds the consent.
        s.app.destroy()
        TestData.restartConsentCheck()
        s = startApp()
        wait(100)
        verify(!s.prompt.visible)
    }

    // Asked once per process: a frame built again (a language change rebuilds it) asks no more,
    // even without an answer.
    function test_oncePerProcess() {
        TestData.setConsentMode(true)
        let s = startApp()
        tryCompare(s.prompt, "opened", true)
        s.app.destroy()
        s = startApp()
        wait(100)
        verify(!s.prompt.visible)
        compare(TestData.preference("privacy_approve10"), undefined)
    }

    // Without the consent mode, or with any text stored, there is no prompt; a stored value
    // that is not text counts as no consent.
    function test_whenItShows_data() {
        return [
            { tag: "mode off", mode: false, stored: null, shows: false },
            { tag: "mode off, consent stored", mode: false, stored: "1", shows: false },
            { tag: "mode on, consent stored", mode: true, stored: "1", shows: false },
            { tag: "mode on, empty text", mode: true, stored: "", shows: true },
            { tag: "mode on, a number", mode: true, stored: 1, shows: true },
        ]
    }
    function test_whenItShows(data) {
        TestData.setConsentMode(data.mode)
        TestData.setPreference("privacy_approve10", data.stored)
        const s = startApp()
        if (data.shows) {
            tryCompare(s.prompt, "opened", true)
        } else {
            wait(100)
            verify(!s.prompt.visible)
        }
    }

    function test_disagreeQuits() {
        TestData.setConsentMode(true)
        const s = startApp()
        tryCompare(s.prompt, "opened", true)
        mouseClick(button(s.prompt, "consentDisagreeButton"))
        tryVerify(() => TestData.quitCount() === 1)
        compare(TestData.preference("privacy_approve10"), undefined)
    }

    // Each link opens its page in the browser, shortly after the tap.
    function test_linksOpenTheirPages_data() {
        return [
            { tag: "user agreement", link: "user_agreement", page: "userAgreement" },
            { tag: "privacy policy", link: "privacy", page: "privacy" },
        ]
    }
    function test_linksOpenTheirPages(data) {
        TestData.setConsentMode(true)
        const s = startApp()
        tryCompare(s.prompt, "opened", true)
        findChild(s.prompt, "consentText").linkActivated(data.link)
        compare(TestData.openedUrls(), [])
        tryVerify(() => TestData.openedUrls().length > 0)
        compare(TestData.openedUrls(), [TestData.legalPages()[data.page]])
        verify(s.prompt.visible)
    }

    // The drawer offers the two web pages instead of the combined screen, and that screen shows
    // the user agreement in Chinese.
    function test_drawerAndAgreementScreen() {
        TestData.setConsentMode(true)
        TestData.setPreference("privacy_approve10", "1")
        const s = startApp()
        const drawer = findChild(s.app, "settingsDrawer")
        mouseClick(findChild(s.app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        const ids = drawer.controller.entries.ids()
        compare(ids.slice(-2), ["userAgreement", "privacy"])
        verify(ids.indexOf("privacyPolicy") < 0)
        // The last row: below the fold of a short window, scrolled into view first.
        drawer.list.positionViewAtIndex(ids.indexOf("privacy"), ListView.Contain)
        let privacyRow = null
        tryVerify(() => (privacyRow = findChild(drawer.list, "settings_privacy")) !== null)
        mouseClick(privacyRow)
        tryVerify(() => TestData.openedUrls().length > 0)
        compare(TestData.openedUrls(), [TestData.legalPages().privacy])

        drawer.close()
        Router.toNamed("/privacy_policy", undefined, undefined)
        const stack = findChild(s.app, "navigationStack")
        tryVerify(() => stack.currentItem.objectName === "privacyPolicyScreen" && !stack.busy)
        const text = findChild(stack.currentItem, "policyText").text
        verify(text.indexOf("# 用户协议") === 0, text.slice(0, 40))
    }
}
