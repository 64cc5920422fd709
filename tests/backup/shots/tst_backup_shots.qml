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
    function openMenu(app) {
        const button = findChild(app, "homeMenuButton")
        mouseClick(button)
        const menu = findChild(button, "homeMenu")
        tryVerify(() => menu.opened)
        return menu
    }

    function entry(menu, name) {
        for (let i = 0; i < menu.count; ++i) {
            if (menu.itemAt(i).objectName === name)
                return menu.itemAt(i)
        }
        return null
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

        // Desktop: the menu, the save dialog, the Exporting dialog, the notice after an import.
        BackupTestData.setPlatform("linux")
        let window = createTemporaryObject(windowComponent, testCase)
        let app = frameOf(window)
        window.requestActivate()
        tryVerify(() => window.active)
        BackupController.platform.defaultFolder = "file://" + folder
        let menu = openMenu(app)
        shot(app, "backup-" + data.tag + "-menu")
        mouseClick(entry(menu, "exportMarkdownEntry"))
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
        menu = openMenu(app)
        mouseClick(entry(menu, "importBackupEntry"))
        tryVerify(() => open.visible)
        open.accept()
        tryVerify(() => findChild(app, "notice").opacity === 1)
        shot(app, "backup-" + data.tag + "-notice")
        window.destroy()
        wait(100)

        // Phone: the menu with how to restore, the permission question, the share sheet, and
        // the message for a backup shared back to the program.
        BackupTestData.setPlatform("android")
        window = createTemporaryObject(windowComponent, testCase)
        app = frameOf(window)
        tryVerify(() => window.active || window.visible)
        menu = openMenu(app)
        shot(app, "backup-" + data.tag + "-phone-menu")
        menu.close()
        const empty = folder + "/empty.db"
        BackupTestData.writeText(empty, "")
        BackupController.receiveSharedFiles(["file://" + empty])
        const permission = findChild(app, "permissionDialog")
        tryVerify(() => permission.opened)
        shot(app, "backup-" + data.tag + "-permission")
        mouseClick(findChild(permission, "allowButton"))
        tryVerify(() => findChild(app, "messageBar").opacity === 1)
        shot(app, "backup-" + data.tag + "-shared-to-self")
        menu = openMenu(app)
        mouseClick(entry(menu, "exportBackupEntry"))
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
}
