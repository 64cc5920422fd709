import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The backup entries as a user meets them: the settings drawer, the real Qt Quick file dialogs, the notices
// and messages, the "Exporting" dialog, and on a phone the restore by sharing with its
// permission question and share sheet.
TestCase {
    id: testCase
    name: "Backup"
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

    property var app: null
    property string folder: ""

    readonly property string restored: "Importing backup data successfully"
    readonly property string notValid: "Not valid backup file of cardloom"
    readonly property string toSelf: "Please share backup file to other targets"

    function init() {
        TestData.clearCards()
        folder = BackupTestData.makeFolder()
    }
    function cleanup() {
        tryVerify(() => !BackupController.busy)
        BackupController.stopRestoreListener()
        BackupTestData.setPlatform("")
    }

    function openApp(platform) {
        BackupTestData.setPlatform(platform)
        app = createTemporaryObject(appComponent, testCase)
        BackupController.platform.defaultFolder = "file://" + folder
        return app
    }
    function home() { return findChild(app, "homeController") }
    // The titles the home list shows, sorted.
    function titles() {
        const model = home().cards
        const out = []
        for (let i = 0; i < model.count; ++i)
            out.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        return out.sort().join(",")
    }
    // The settings drawer, opened through the menu button, with its rows made.
    function openDrawer() {
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        return drawer
    }
    // A row of the open drawer, scrolled into view.
    function rowOf(drawer, id) {
        const index = drawer.controller.entries.ids().indexOf(id)
        if (index < 0)
            return null
        drawer.list.positionViewAtIndex(index, ListView.Contain)
        return findChild(drawer.list, "settings_" + id)
    }
    function choose(id) {
        const drawer = openDrawer()
        const row = rowOf(drawer, id)
        verify(row, id)
        verify(findChild(row, "tap").enabled, id + " is enabled")
        mouseClick(row)
        tryCompare(drawer, "visible", false)
    }
    function entryShown(id) {
        return findChild(app, "settingsDrawer").controller.entries.ids().includes(id)
    }
    function noticeText() { return findChild(app, "noticeText").text }
    function messageText() { return findChild(app, "messageText").text }
    function noticeShown() { return findChild(app, "notice").opacity > 0 }
    function dialog(name) { return findChild(app, name) }
    function pathOf(url) { return String(url).replace(/^file:\/\//, "") }

    // Export through the save dialog, change the cards, import through the open dialog: the home
    // list shows the backup's cards again without a restart.
    function test_exportThenImport() {
        TestData.addCard("Alpha", "first")
        TestData.addCard("Beta", "second")
        openApp("linux")
        tryCompare(home(), "cardCount", 2)

        choose("exportBackup")
        const save = dialog("saveDialog")
        tryVerify(() => save.visible)
        const proposed = String(save.selectedFile)
        verify(/\/cardloom_\d{12}\.db$/.test(proposed), proposed)
        compare(proposed.substring(0, proposed.lastIndexOf("/")), "file://" + folder)
        save.accept()
        tryVerify(() => !BackupController.busy)
        const backup = pathOf(proposed)
        verify(BackupTestData.exists(backup))

        TestData.addCard("Gamma", "after the backup")
        tryCompare(home(), "cardCount", 3)

        const open = dialog("openDialog")
        open.selectedFile = "file://" + backup
        choose("importBackup")
        tryVerify(() => open.visible)
        // "Restoring" stands while the backup is checked and put in place.
        let restoringShown = false
        const watch = () => {
            if (BackupController.restoring && dialog("restoringDialog").visible)
                restoringShown = true
        }
        dialog("restoringDialog").visibleChanged.connect(watch)
        open.accept()
        tryVerify(() => noticeText() === restored, 5000, "notice: " + noticeText())
        tryVerify(() => noticeShown())
        dialog("restoringDialog").visibleChanged.disconnect(watch)
        verify(restoringShown)
        tryVerify(() => !dialog("restoringDialog").visible)
        tryCompare(home(), "cardCount", 2)
        compare(titles(), "Alpha,Beta")
        // The store works on the restored file.
        TestData.addCard("Delta", "")
        tryCompare(home(), "cardCount", 3)
    }

    function test_importRefuses_data() {
        return [
            { tag: "a text file", content: "notes", notice: notValid, error: "" },
            { tag: "an empty file", content: "", notice: "",
              error: "The file is empty or cannot be read" },
            { tag: "nothing picked", content: null, notice: notValid, error: "" },
        ]
    }
    function test_importRefuses(data) {
        TestData.addCard("Kept", "")
        openApp("linux")
        tryCompare(home(), "cardCount", 1)
        const open = dialog("openDialog")
        if (data.content !== null) {
            const file = folder + "/offered.db"
            BackupTestData.writeText(file, data.content)
            open.selectedFile = "file://" + file
        }
        choose("importBackup")
        tryVerify(() => open.visible)
        if (data.content === null)
            open.reject()
        else
            open.accept()
        tryVerify(() => !BackupController.busy)
        if (data.notice !== "") {
            tryVerify(() => noticeText() === data.notice, 5000, "notice: " + noticeText())
        } else {
            tryVerify(() => messageText() === data.error)
            verify(!noticeShown())
        }
        compare(titles(), "Kept")
    }

    // The archive is built off the user-interface thread with the "Exporting" dialog showing
    // cards done out of all; it closes when the archive is written.
    function test_markdownExport() {
        BackupTestData.addCards(1500)
        openApp("linux")
        tryCompare(home(), "cardCount", 1500)
        const progress = []
        const exporting = dialog("exportingDialog")
        // Each step of the progress, and whether the dialog stood open while it counted.
        let shown = false
        const record = () => {
            progress.push(BackupController.exportDone + "/" + BackupController.exportTotal)
            if (BackupController.exporting && exporting.visible)
                shown = true
        }
        BackupController.exportProgressChanged.connect(record)

        choose("exportMarkdown")
        const save = dialog("saveDialog")
        tryVerify(() => save.visible)
        const proposed = String(save.selectedFile)
        verify(/\/cardloom_\d{12}\.zip$/.test(proposed), proposed)
        save.accept()
        tryVerify(() => !BackupController.busy, 20000)
        BackupController.exportProgressChanged.disconnect(record)

        verify(shown, "the Exporting dialog was shown")
        tryVerify(() => !exporting.visible)
        compare(progress[0], "0/1500")
        compare(progress[progress.length - 1], "1500/1500")
        compare(BackupTestData.zipEntries(pathOf(proposed)).length, 1500)
    }

    function test_phoneRestoreBySharing_data() {
        return [
            { tag: "allowed", file: "backup", allow: true, notice: restored, error: "",
              titles: "Shared A,Shared B" },
            { tag: "permission denied", file: "backup", allow: false, notice: notValid,
              error: "", titles: "Mine" },
            { tag: "shared back to itself", file: "empty", allow: true, notice: "",
              error: toSelf, titles: "Mine" },
        ]
    }
    function test_phoneRestoreBySharing(data) {
        TestData.addCard("Mine", "")
        openApp("android")
        tryCompare(home(), "cardCount", 1)
        const shared = folder + "/shared.db"
        if (data.file === "backup")
            BackupTestData.writeBackup(shared, ["Shared A", "Shared B"])
        else
            BackupTestData.writeText(shared, "")
        // A phone hands over file addresses; only the first of a list counts.
        BackupController.receiveSharedFiles(["file://" + shared, "file://" + folder + "/other.db"])
        const permission = dialog("permissionDialog")
        tryVerify(() => permission.opened)
        mouseClick(findChild(permission, data.allow ? "allowButton" : "denyButton"))
        if (data.notice !== "")
            tryVerify(() => noticeText() === data.notice, 5000, "notice: " + noticeText())
        else
            tryVerify(() => messageText() === data.error)
        tryVerify(() => titles() === data.titles, 5000, "titles: " + titles())
    }

    // Files the program was started with are restored once the home page listens.
    function test_phoneRestoresTheFileItWasStartedWith() {
        const shared = folder + "/started.db"
        BackupTestData.writeBackup(shared, ["From the start"])
        BackupTestData.setInitialSharedFiles([shared])
        openApp("ios")
        const permission = dialog("permissionDialog")
        tryVerify(() => permission.opened)
        mouseClick(findChild(permission, "allowButton"))
        tryVerify(() => noticeText() === restored, 5000, "notice: " + noticeText())
        tryVerify(() => titles() === "From the start", 5000, "titles: " + titles())
    }

    // On a phone the backup goes to the share sheet; the drawer says how to restore and has no
    // import.
    function test_phoneExportShares() {
        TestData.addCard("Mine", "")
        openApp("android")
        const drawer = openDrawer()
        verify(!entryShown("importBackup"))
        keyClick(Qt.Key_Escape)
        tryCompare(drawer, "visible", false)
        choose("exportBackup")
        const sheet = dialog("shareSheet")
        tryVerify(() => sheet.opened)
        verify(/^cardloom_\d{12}\.db$/.test(sheet.fileName), sheet.fileName)
        verify(BackupTestData.exists(sheet.path))
        verify(BackupController.busy)
        mouseClick(findChild(sheet, "closeShareButton"))
        tryVerify(() => !BackupController.busy)
    }

    // The entries and every outcome of a restore in Chinese.
    function test_inChinese_data() {
        return [
            { tag: "backup restored", platform: "linux", file: "backup",
              notice: "导入备份数据成功", error: "" },
            { tag: "nothing picked", platform: "linux", file: "",
              notice: "不是有效的卡织笔记备份文件", error: "" },
            { tag: "text file", platform: "linux", file: "text",
              notice: "不是有效的卡织笔记备份文件", error: "" },
            { tag: "empty file", platform: "linux", file: "empty",
              notice: "", error: "文件为空或无法读取" },
            { tag: "shared back to itself", platform: "android", file: "empty",
              notice: "", error: "请将备份文件分享到其他位置" },
        ]
    }
    function test_inChinese(data) {
        Language.changeLanguage("中文")
        try {
            TestData.addCard("Mine", "")
            openApp(data.platform)
            tryCompare(home(), "cardCount", 1)
            const drawer = openDrawer()
            const title = id => findChild(rowOf(drawer, id), "titleText").text
            compare(title("exportBackup"), "导出备份")
            compare(title("exportMarkdown"), "导出为 Markdown 文件")
            const hint = findChild(rowOf(drawer, "exportBackup"), "subtitleText")
            if (data.platform === "linux") {
                compare(title("importBackup"), "导入备份")
                verify(!hint.visible)
            } else {
                compare(hint.text, "将备份分享到卡织来还原")
                verify(hint.visible)
            }
            keyClick(Qt.Key_Escape)
            tryCompare(drawer, "visible", false)

            const file = folder + "/offered.db"
            if (data.file === "backup")
                BackupTestData.writeBackup(file, ["备份"])
            else if (data.file !== "")
                BackupTestData.writeText(file, data.file === "text" ? "notes" : "")
            if (data.platform === "linux") {
                const open = dialog("openDialog")
                if (data.file !== "")
                    open.selectedFile = "file://" + file
                choose("importBackup")
                tryVerify(() => open.visible)
                if (data.file === "")
                    open.reject()
                else
                    open.accept()
            } else {
                BackupController.receiveSharedFiles(["file://" + file])
                const permission = dialog("permissionDialog")
                tryVerify(() => permission.opened)
                mouseClick(findChild(permission, "allowButton"))
            }
            if (data.notice !== "")
                tryVerify(() => noticeText() === data.notice, 5000, "notice: " + noticeText())
            else
                tryVerify(() => messageText() === data.error, 5000, "message: " + messageText())
            tryVerify(() => titles() === (data.file === "backup" ? "备份" : "Mine"), 5000,
                      "titles: " + titles())
        } finally {
            Language.changeLanguage("English")
        }
    }
}
