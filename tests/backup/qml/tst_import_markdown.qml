import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// "Import Markdown files" as a user meets it: the settings drawer's row, the choice with its
// options, the real folder dialog, "Importing" with its cancel, and the summary; the home list
// shows the new cards without a restart.
TestCase {
    id: testCase
    name: "ImportMarkdown"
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

    function init() {
        TestData.clearCards()
        BackupTestData.setPlatform("linux")
        app = createTemporaryObject(appComponent, testCase)
    }
    function cleanup() {
        const dialogs = importDialogs()
        if (dialogs)
            tryVerify(() => !dialogs.controller.running)
        BackupTestData.setPlatform("")
    }

    function home() { return findChild(app, "homeController") }
    function dialog(name) { return findChild(app, name) }
    function importDialogs() { return app ? findChild(app, "importMarkdownDialogs") : null }
    function openChooser() {
        const drawer = findChild(app, "settingsDrawer")
        mouseClick(findChild(app, "homeMenuButton"))
        tryCompare(drawer, "opened", true)
        tryVerify(() => drawer.list !== null && drawer.list.count > 0)
        const ids = drawer.controller.entries.ids()
        // Next to the Markdown export.
        compare(ids.indexOf("importMarkdown"), ids.indexOf("exportMarkdown") + 1)
        drawer.list.positionViewAtIndex(ids.indexOf("importMarkdown"), ListView.Contain)
        const row = findChild(drawer.list, "settings_importMarkdown")
        verify(row, "the drawer has the row")
        verify(findChild(row, "tap").enabled)
        mouseClick(row)
        tryCompare(drawer, "visible", false)
        const chooser = dialog("importChooseDialog")
        tryVerify(() => chooser.opened)
        return chooser
    }

    function test_folderThroughTheDialogs() {
        TestData.addCard("Kept", "already here")
        tryCompare(home(), "cardCount", 1)
        const parent = BackupTestData.makeFolder()
        const folder = parent + "/vault"
        BackupTestData.writeNotes(folder + "/garden", 2)
        BackupTestData.writeText(folder + "/Kept.md", "A second card titled Kept")
        BackupTestData.writeText(folder + "/photo.jpg", "not text")
        // The dialog opens in the vault, whose first sub-folder Qt's dialog marks as current:
        // Import still takes the vault the user is in.
        BackupController.platform.defaultFolder = "file://" + folder

        openChooser()
        const folderTags = dialog("folderTagsOption")
        verify(!folderTags.checked, "off by default")
        verify(!dialog("createMissingOption").checked, "off by default")
        mouseClick(folderTags)
        verify(folderTags.checked)
        mouseClick(dialog("chooseFolderButton"))
        const folderDialog = dialog("importFolderDialog")
        tryVerify(() => folderDialog.visible)
        wait(200)
        compare(folderDialog.selectedFolder, "file://" + folder)
        folderDialog.accept()

        const summary = dialog("importSummaryDialog")
        tryVerify(() => summary.opened, 10000)
        const text = dialog("importSummaryText").text
        verify(text.indexOf("Files read: 4") >= 0, text)
        verify(text.indexOf("Cards created: 3") >= 0, text)
        verify(text.indexOf("photo.jpg: Not a Markdown file") >= 0, text)
        verify(/Kept → Kept_\d\d-\d\d \d\d:\d\d/.test(text), text)
        compare(summary.title, "Import finished")
        tryCompare(home(), "cardCount", 4)
        compare(Array.from(TestData.cardByTitle("Note 1").tags).sort(), ["garden", "imported"])
        mouseClick(dialog("importSummaryOk"))
        tryVerify(() => !summary.visible)
    }

    function test_cancelKeepsNothing() {
        TestData.addCard("Kept", "already here")
        tryCompare(home(), "cardCount", 1)
        const folder = BackupTestData.makeFolder()
        BackupTestData.writeNotes(folder, 4000)
        const dialogs = importDialogs()
        dialogs.controller.startPath(folder)
        const importing = dialog("importingDialog")
        // Cancel at once, while the dialog is still coming up: the folder is listed and read
        // faster than a poll of the progress could catch it half-way (the importer's own tests
        // cancel at each stage).
        verify(importing.visible)
        mouseClick(dialog("cancelImportButton"))
        const summary = dialog("importSummaryDialog")
        tryVerify(() => summary.opened, 20000)
        compare(dialogs.controller.outcome, "cancelled")
        compare(summary.title, "Import cancelled")
        verify(!importing.visible)
        wait(100)
        compare(home().cardCount, 1)
        compare(TestData.cardCount(), 1)
    }

    function test_failureIsSaid() {
        const folder = BackupTestData.makeFolder()
        const dialogs = importDialogs()
        dialogs.controller.startPath(folder)
        const summary = dialog("importSummaryDialog")
        tryVerify(() => summary.opened, 10000)
        compare(summary.title, "Import failed")
        verify(dialog("importSummaryText").text.indexOf("No Markdown files were found") >= 0)
    }
}
