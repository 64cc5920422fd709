import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The cloud backup screen and the restore flow as a user drives them, against a real WebDAV
// server (rclone) and a real secret store.
TestCase {
    id: testCase
    name: "CloudSync"
    width: 400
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

    property var app: null
    property var screen: null

    function init() {
        compare(SyncTest.serverError(), "")
        Router.backToHome()
        SyncTest.reset()
        TestData.clearCards()
        app = createTemporaryObject(appComponent, testCase)
        screen = null
    }

    function find(name, root) {
        const found = findChild(root || app, name)
        verify(found, "no " + name)
        return found
    }

    function click(item) {
        tryVerify(() => item.visible && item.enabled, 3000, item.objectName + " shown")
        mouseClick(item)
    }

    // Through the settings drawer of the home page, as a user finds the screen.
    function openScreen() {
        click(find("homeMenuButton"))
        const drawer = find("settingsDrawer")
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        const entry = find("settings_cloudBackup", drawer.list)
        click(entry)
        tryCompare(Router, "currentRoute", "/cloud_sync")
        const stack = find("navigationStack")
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "cloudSyncScreen")
        tryCompare(stack, "busy", false)
        screen = stack.currentItem
        return screen
    }

    function leaveScreen() {
        Router.back()
        tryCompare(Router, "currentRoute", "/")
        const stack = find("navigationStack")
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        keySequence(StandardKey.SelectAll)
        if (text.length > 0)
            keyClickSequence(text)
    }

    function keyClickSequence(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function switchOnWebdav() {
        click(find("enableSwitch", screen))
        const dialog = find("backupTypeDialog", screen)
        tryCompare(dialog, "opened", true)
        // Only WebDAV here: the iCloud container is offered on Apple systems.
        compare(find("chooseICloud", screen).visible, false)
        click(find("chooseWebdav", screen))
        tryCompare(dialog, "visible", false)
        tryCompare(find("webdavForm", screen), "visible", true)
    }

    function fillForm(host, account, password) {
        const form = screen.webdavForm
        form.controller.host = host
        typeInto(find("webdavAccountField", screen), account)
        typeInto(find("webdavPasswordField", screen), password)
    }

    function messageText() { return find("messageText").text }

    function test_switchOnSaveAndConnect() {
        const host = SyncTest.freshHost()
        openScreen()
        compare(find("webdavForm", screen).visible, false)
        compare(find("enableSwitch", screen).checked, false)

        // Cancel leaves backup off.
        click(find("enableSwitch", screen))
        const dialog = find("backupTypeDialog", screen)
        tryCompare(dialog, "opened", true)
        click(find("backupTypeCancel", screen))
        tryCompare(dialog, "visible", false)
        compare(find("enableSwitch", screen).checked, false)
        compare(CloudBackup.enabled, false)

        switchOnWebdav()
        compare(find("syncTypeName", screen).text, "WebDav")
        compare(CloudBackup.enabled, true)
        compare(CloudBackup.status, "unset")
        // Nothing goes up until the settings are saved.
        compare(SyncTest.copies(host), [])

        // Empty fields are refused where they are.
        const button = find("webdavSaveButton", screen)
        compare(button.text, "Save and connect")
        click(button)
        tryCompare(find("webdavAccountError", screen), "visible", true)
        compare(find("webdavAccountError", screen).text, "This field cant be empty")
        compare(find("webdavPasswordError", screen).visible, true)

        // A wrong password is said so, and the button offers to retry.
        fillForm("  " + host + "  ", SyncTest.user(), "wrong")
        compare(find("webdavAccountError", screen).visible, false)
        click(button)
        tryCompare(button, "text", "Unconnected, click to retry", 10000)
        compare(messageText(), "Account or password is wrong")
        compare(CloudBackup.status, "unconnected")

        // The right one connects and uploads the first copy.
        typeInto(find("webdavPasswordField", screen), SyncTest.password())
        compare(button.text, "Save and connect")  // an edit clears the status
        click(button)
        tryCompare(button, "text", "Connected", 10000)
        compare(button.enabled, false)
        tryVerify(() => SyncTest.copies(host).length === 1, 10000)
        compare(CloudBackup.status, "connected")
        compare(TestData.preference("sync_config").webdavHost, host)  // trimmed
        compare(TestData.preference("sync_config").webdavPassword, undefined)

        // Typing again turns the button back.
        typeInto(find("webdavAccountField", screen), SyncTest.user() + "x")
        compare(button.text, "Save and connect")
        compare(button.enabled, true)
        compare(CloudBackup.status, "unset")
    }

    function test_savedSettingsFillTheForm() {
        const host = SyncTest.freshHost()
        openScreen()
        switchOnWebdav()
        fillForm(host, SyncTest.user(), SyncTest.password())
        click(find("webdavSaveButton", screen))
        tryCompare(CloudBackup, "status", "connected", 10000)
        leaveScreen()

        // Opened again: host and account from the preferences, the password from the store.
        openScreen()
        compare(find("webdavHostField", screen).text, host)
        compare(find("webdavAccountField", screen).text, SyncTest.user())
        tryCompare(find("webdavPasswordField", screen), "text", SyncTest.password(), 5000)
        compare(find("webdavSaveButton", screen).text, "Connected")
    }

    function test_plainHttpElsewhereAsksFirst() {
        openScreen()
        switchOnWebdav()
        fillForm("http://192.0.2.10/dav", SyncTest.user(), SyncTest.password())
        compare(find("insecureHostWarning", screen).visible, true)
        click(find("webdavSaveButton", screen))
        const cancel = find("cancelButton")
        tryVerify(() => cancel.visible)
        click(cancel)
        // Nothing was saved or sent.
        compare(TestData.preference("sync_config"), undefined)
        compare(CloudBackup.status, "unset")

        fillForm("http://127.0.0.1:1/dav", SyncTest.user(), SyncTest.password())
        compare(find("insecureHostWarning", screen).visible, false)
    }

    function test_saveUploadsAfterEverySave() {
        const host = SyncTest.freshHost()
        openScreen()
        switchOnWebdav()
        fillForm(host, SyncTest.user(), SyncTest.password())
        click(find("webdavSaveButton", screen))
        tryVerify(() => SyncTest.copies(host).length === 1, 10000)
        leaveScreen()

        // A card saved in the editor goes up a moment later (names differ by the second).
        wait(1100)
        verify(Navigation.toEditCardScreen([], "", false, null))
        const stack = find("navigationStack")
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "editCardScreen")
        tryCompare(stack, "busy", false)
        const editor = stack.currentItem
        editor.controller.onTitleChanged("Saved and backed up")
        verify(editor.controller.saveToDatabaseForUi())
        tryVerify(() => SyncTest.copies(host).length === 2, 10000)
    }

    function test_switchingOffAndRestoreWhileOff() {
        const host = SyncTest.freshHost()
        openScreen()
        click(find("restoreBackupEntry", screen))
        tryCompare(find("messageText"), "text", "Cloud backup is not enabled")

        switchOnWebdav()
        fillForm(host, SyncTest.user(), SyncTest.password())
        click(find("webdavSaveButton", screen))
        tryCompare(CloudBackup, "status", "connected", 10000)
        click(find("enableSwitch", screen))
        compare(CloudBackup.enabled, false)
        compare(CloudBackup.status, "unset")
        compare(find("webdavForm", screen).visible, false)
        compare(TestData.preference("sync_enable"), false)
        // Nor does the search bar offer the restore any more.
        leaveScreen()
        compare(find("cloudSyncStatusButton", find("homeSearchBar")).visible, false)
    }

    function test_newerCopyAndRestore() {
        const host = SyncTest.freshHost()
        TestData.addCard("Here before", "")
        openScreen()
        switchOnWebdav()
        fillForm(host, SyncTest.user(), SyncTest.password())
        click(find("webdavSaveButton", screen))
        tryVerify(() => SyncTest.copies(host).length === 1, 10000)
        leaveScreen()

        // The search bar's button shows the backup, amber once another device's copy is newer.
        const button = find("cloudSyncStatusButton", find("homeSearchBar"))
        tryCompare(button, "visible", true)
        // Named a second on: newer than this device's upload, older than its next one.
        const other = SyncTest.uploadOtherCopy(host, ["From the phone", "Second"], 1)
        tryCompare(CloudBackup, "newerSyncedFile", true, 5000)
        wait(2100)
        compare(String(button.icon.color), String(button.newerColor))

        click(button)
        const list = find("restoreListDialog")
        tryCompare(list, "opened", true)
        const listView = find("restoreList")
        tryVerify(() => listView.count === 2, 5000, "the list shows")
        const first = listView.itemAtIndex(0)
        compare(first.modelData.name, other)
        compare(first.modelData.newer, true)
        compare(listView.itemAtIndex(1).modelData.newer, false)
        click(first)

        // Asked first; then the database is replaced and the home list shows the copy.
        const ok = find("okButton")
        tryVerify(() => ok.visible)
        click(ok)
        tryCompare(find("messageText"), "text", "Restore successfully", 10000)
        compare(SyncTest.titles(), ["From the phone", "Second"])
        const home = find("homeController")
        tryCompare(home, "cardCount", 2)
        // The database as it was went up first; the restored copy is no longer newer.
        verify(SyncTest.copies(host).some(name => name.endsWith("_linux_restore.db")))
        compare(CloudBackup.newerSyncedFile, false)
        compare(CloudBackup.status, "connected")
    }

    function test_emptyCloudSaysSo() {
        const host = SyncTest.freshHost()
        openScreen()
        switchOnWebdav()
        fillForm(host, SyncTest.user(), SyncTest.password())
        click(find("webdavSaveButton", screen))
        tryVerify(() => SyncTest.copies(host).length === 1, 10000)
        SyncTest.removeCopies(host)
        compare(SyncTest.copies(host), [])

        click(find("restoreBackupEntry", screen))
        const list = find("restoreListDialog")
        tryCompare(list, "opened", true)
        tryCompare(find("restoreListEmpty"), "visible", true, 5000)
        compare(find("restoreListError").visible, false)
        list.close()
        tryCompare(list, "visible", false)
    }

    SignalSpy {
        id: waitingSpy
        signalName: "waitingChanged"
    }

    // On Apple systems the dialog offers the cloud container too (here our folder layer of
    // it): chosen, it is tested, backup goes on and the first copy is awaited.
    function test_cloudContainerChosen() {
        SyncTest.setPlatform("macos")
        openScreen()
        waitingSpy.target = screen.sync
        waitingSpy.clear()
        click(find("enableSwitch", screen))
        const dialog = find("backupTypeDialog", screen)
        tryCompare(dialog, "opened", true)
        click(find("chooseICloud", screen))
        tryCompare(dialog, "visible", false, 15000)
        // The waiting dialog came and went, and the copy it waited for is there.
        compare(waitingSpy.count, 2)
        compare(find("initialBackupDialog", screen).visible, false)
        const copies = SyncTest.containerCopies()
        compare(copies.length, 1)
        verify(/^cardloom_\d{12}_mac\.db$/.test(copies[0]), copies[0])

        compare(CloudBackup.enabled, true)
        compare(CloudBackup.status, "connected")
        compare(TestData.preference("sync_type"), "icloud")
        compare(find("syncTypeName", screen).text, "ICloud")
        compare(find("iCloudState", screen).text, "ICloud connected")
        compare(find("webdavForm", screen).visible, false)
    }

    function test_cloudContainerUnreachable() {
        SyncTest.setPlatform("macos")
        SyncTest.breakContainer()
        openScreen()
        click(find("enableSwitch", screen))
        const dialog = find("backupTypeDialog", screen)
        tryCompare(dialog, "opened", true)
        click(find("chooseICloud", screen))
        // The storage's own text; the dialog stays for another choice and backup stays off.
        tryVerify(() => messageText().indexOf("cloud folder") >= 0, 5000, messageText())
        compare(dialog.opened, true)
        compare(CloudBackup.enabled, false)
        compare(CloudBackup.status, "unconnected")
        compare(SyncTest.containerCopies(), [])
        click(find("backupTypeCancel", screen))
        tryCompare(dialog, "visible", false)
        compare(find("enableSwitch", screen).checked, false)
    }

    function test_chineseTexts() {
        const host = SyncTest.freshHost()
        Language.changeLanguage("中文")
        try {
            openScreen()
            switchOnWebdav()
            fillForm(host, SyncTest.user(), "wrong")
            const button = find("webdavSaveButton", screen)
            compare(button.text, "保存并开始备份")
            click(button)
            tryCompare(button, "text", "未连接，点击重试", 10000)
            compare(messageText(), "账号或密码错误")
        } finally {
            Language.changeLanguage("English")
        }
    }
}
