import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// Not a test: pictures of the backup entries and dialogs for a person to look at, written by
// scripts/backup-screenshots.sh into the folder it passes as SHOT_DIR. In both themes and both
// languages, on a desktop and on a phone.
TestCase {
    id: testCase
    name: "BackupShots"
    width: 520
    height: 760
    visible: true
    when: windowShown

    Component {
        id: windowComponent
        Main {
            width: testCase.width
            height: testCase.height
        }
    }

    function shot(item, name, settle) {
        wait(settle === undefined ? 400 : settle)
        grabImage(item).save(TestData.environment("SHOT_DIR") + "/" + name + ".png")
    }
    // The application frame inside the window's root loader (dialogs are found through it).
    function frameOf(window) {
        tryVerify(() => findChild(window.contentItem, "navigationStack") !== null)
        return findChild(window.contentItem, "navigationStack").parent
    }
    // The settings drawer, where the backup rows are.
    function openDrawer(app) {
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "position", 1)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        return drawer
    }

    function entry(drawer, id) {
        drawer.list.positionViewAtIndex(drawer.controller.entries.ids().indexOf(id), ListView.Contain)
        const row = findChild(drawer.list, "settings_" + id)
        verify(row, id)
        return row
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
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language)
        // Enough cards for the Exporting dialog to stay a moment, made once for every picture.
        if (TestData.cardCount() === 0) {
            BackupTestData.addCards(30000)
            TestData.addCard("Rivers", "Flows downhill", [])
        }
        const folder = BackupTestData.makeFolder()

        // Desktop: the settings drawer, the save dialog, the Exporting dialog, the notice after an
        // import.
        BackupTestData.setPlatform("linux")
        let window = createTemporaryObject(windowComponent, testCase)
        let app = frameOf(window)
        window.requestActivate()
        tryVerify(() => window.active)
        BackupController.platform.defaultFolder = "file://" + folder
        let drawer = openDrawer(app)
        shot(app, "backup-" + data.tag + "-drawer")
        mouseClick(entry(drawer, "exportMarkdown"))
        const save = findChild(app, "saveDialog")
        tryVerify(() => save.visible)
        shot(app, "backup-" + data.tag + "-save-dialog")
        save.accept()
        tryVerify(() => BackupController.exportDone > 0)
        shot(app, "backup-" + data.tag + "-exporting", 150)
        tryVerify(() => !BackupController.busy, 60000)
        tryVerify(() => !findChild(app, "exportingDialog").visible)
        const text = folder + "/notes.txt"
        BackupTestData.writeText(text, "not a backup")
        const open = findChild(app, "openDialog")
        open.selectedFile = "file://" + text
        drawer = openDrawer(app)
        mouseClick(entry(drawer, "importBackup"))
        tryVerify(() => open.visible)
        open.accept()
        tryVerify(() => findChild(app, "notice").opacity === 1)
        shot(app, "backup-" + data.tag + "-notice")
        window.destroy()
        wait(100)

        // Phone: the settings drawer with how to restore, the permission question, the share sheet, and
        // the message for a backup shared back to the program.
        BackupTestData.setPlatform("android")
        window = createTemporaryObject(windowComponent, testCase)
        app = frameOf(window)
        tryVerify(() => window.active || window.visible)
        drawer = openDrawer(app)
        shot(app, "backup-" + data.tag + "-phone-drawer")
        drawer.close()
        tryCompare(drawer, "visible", false)
        const empty = folder + "/empty.db"
        BackupTestData.writeText(empty, "")
        BackupController.receiveSharedFiles(["file://" + empty])
        const permission = findChild(app, "permissionDialog")
        tryVerify(() => permission.opened)
        shot(app, "backup-" + data.tag + "-permission")
        mouseClick(findChild(permission, "allowButton"))
        tryVerify(() => findChild(app, "messageBar").opacity === 1)
        shot(app, "backup-" + data.tag + "-shared-to-self")
        drawer = openDrawer(app)
        mouseClick(entry(drawer, "exportBackup"))
        const sheet = findChild(app, "shareSheet")
        tryVerify(() => sheet.opened)
        shot(app, "backup-" + data.tag + "-share-sheet")
        mouseClick(findChild(sheet, "closeShareButton"))
        tryVerify(() => !BackupController.busy)
        BackupController.stopRestoreListener()
        BackupTestData.setPlatform("")
        window.destroy()
        wait(100)
    }

    // The Markdown import: the choice, Importing, and the summary.
    function test_importShots_data() { return test_shots_data() }
    function test_importShots(data) {
        Theme.setMode(data.theme)
        Language.changeLanguage(data.language)
        BackupTestData.setPlatform("linux")
        const window = createTemporaryObject(windowComponent, testCase)
        const app = frameOf(window)
        const folder = BackupTestData.makeFolder()
        BackupTestData.writeNotes(folder + "/notes", 3000)
        BackupTestData.writeText(folder + "/notes/Note 1 again.md", "# Note 1\nSee [[Note 2|two]] and [[Missing]]")
        BackupTestData.writeText(folder + "/notes/photo.jpg", "not text")
        const drawer = openDrawer(app)
        mouseClick(entry(drawer, "importMarkdown"))
        tryCompare(drawer, "visible", false)
        const chooser = findChild(app, "importChooseDialog")
        tryVerify(() => chooser.opened)
        shot(app, "import-" + data.tag + "-chooser")
        chooser.close()
        const dialogs = findChild(app, "importMarkdownDialogs")
        dialogs.controller.startPath(folder + "/notes")
        tryVerify(() => dialogs.controller.done > 0)
        shot(app, "import-" + data.tag + "-importing", 50)
        const summary = findChild(app, "importSummaryDialog")
        tryVerify(() => summary.opened, 60000)
        shot(app, "import-" + data.tag + "-summary")
        summary.close()
        BackupTestData.setPlatform("")
        window.destroy()
        wait(100)
    }
}
