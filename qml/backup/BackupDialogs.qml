import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Cardloom

// Where the backup entries ask the user: the save and open dialogs, the "Exporting" and
// "Restoring" dialogs, and on phones the share sheet and the permission question. Each answers
// the platform's request.
Item {
    id: host

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        parentWindow: host.Window.window
        fileMode: FileDialog.SaveFile
        acceptLabel: Tr.t("Save")
        rejectLabel: Tr.t("Cancel")
        onAccepted: BackupController.platform.answerFile(selectedFile)
        onRejected: BackupController.platform.answerFile("")
    }

    readonly property string allFiles: Tr.t("All files") + " (*)"

    FileDialog {
        id: openDialog
        objectName: "openDialog"
        parentWindow: host.Window.window
        fileMode: FileDialog.OpenFile
        title: Tr.t("Import backup")
        nameFilters: [Tr.t("Cardloom backups") + " (*.db)", host.allFiles]
        acceptLabel: Tr.t("Open")
        rejectLabel: Tr.t("Cancel")
        onAccepted: BackupController.platform.answerFile(selectedFile)
        onRejected: BackupController.platform.answerFile("")
    }

    ExportingDialog {
        anchors.centerIn: parent
    }

    RestoringDialog {
        objectName: "restoringDialog"
        anchors.centerIn: parent
        visible: BackupController.restoring
    }

    ShareSheet {
        id: shareSheet
    }

    PermissionDialog {
        id: permissionDialog
        anchors.centerIn: parent
    }

    Connections {
        target: BackupController.platform
        function onSaveDialogRequested(fileName) {
            const folder = BackupController.platform.defaultFolder
            const archive = fileName.endsWith(".zip")
            saveDialog.title = archive ? Tr.t("Export as Markdown files") : Tr.t("Export backup")
            saveDialog.nameFilters = [archive ? Tr.t("ZIP archives") + " (*.zip)"
                                              : Tr.t("Cardloom backups") + " (*.db)",
                                      host.allFiles]
            // Both before opening: the dialog takes them only then.
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = folder + "/" + fileName
            saveDialog.open()
        }
        function onOpenDialogRequested() {
            openDialog.currentFolder = BackupController.platform.defaultFolder
            openDialog.open()
        }
        function onShareSheetRequested(path, fileName) { shareSheet.show(path, fileName) }
        function onPermissionRequested() { permissionDialog.ask() }
    }
}
