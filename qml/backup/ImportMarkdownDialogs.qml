import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Cardloom

// "Import Markdown files": the choice of a folder or a ZIP archive (with the import's two
// options), the system's folder and file dialogs, "Importing" with its progress and a cancel,
// and the summary at the end. `begin()` starts the flow.
Item {
    id: host

    readonly property alias controller: importer

    function begin() {
        if (!importer.running)
            chooseDialog.open()
    }

    ImportMarkdown {
        id: importer
        onFinished: summaryDialog.open()
    }

    Dialog {
        id: chooseDialog
        objectName: "importChooseDialog"
        anchors.centerIn: parent
        width: Math.min(460, host.width - 32)
        modal: true
        title: Tr.t("Import Markdown files")
        background: PopupSurface {}

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
            Label {
                Layout.fillWidth: true
                text: Tr.t("Each Markdown file of a folder (with its sub-folders) or of a ZIP archive becomes a card. Titles other cards already have are amended.")
                wrapMode: Text.Wrap
                color: Theme.secondaryTextColor
            }
            CheckBox {
                objectName: "folderTagsOption"
                Layout.fillWidth: true
                text: Tr.t("Tag each card with its sub-folder")
                checked: importer.folderTags
                onToggled: importer.folderTags = checked
            }
            CheckBox {
                objectName: "createMissingOption"
                Layout.fillWidth: true
                text: Tr.t("Make cards for links to missing cards")
                checked: importer.createMissing
                onToggled: importer.createMissing = checked
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "importCancelChoice"
                text: Tr.t("Cancel")
                flat: true
                opacity: 0.5
                onClicked: chooseDialog.close()
            }
            Button {
                objectName: "chooseZipButton"
                text: Tr.t("ZIP archive")
                flat: true
                onClicked: {
                    chooseDialog.close()
                    zipDialog.currentFolder = BackupController.platform.defaultFolder
                    zipDialog.open()
                }
            }
            Button {
                objectName: "chooseFolderButton"
                text: Tr.t("Folder")
                flat: true
                highlighted: true
                onClicked: {
                    chooseDialog.close()
                    folderDialog.currentFolder = BackupController.platform.defaultFolder
                    folderDialog.open()
                }
            }
        }
    }

    FolderDialog {
        id: folderDialog
        objectName: "importFolderDialog"
        parentWindow: host.Window.window
        title: Tr.t("Import Markdown files")
        acceptLabel: Tr.t("Import")
        rejectLabel: Tr.t("Cancel")
        // Qt's own dialog marks the first sub-folder as chosen whenever a folder opens, so
        // Import would take that sub-folder instead of the folder the user went into. The
        // folder on show is the choice until a row is clicked.
        onCurrentFolderChanged: selectedFolder = currentFolder
        onAccepted: importer.start(selectedFolder)
    }

    FileDialog {
        id: zipDialog
        objectName: "importZipDialog"
        parentWindow: host.Window.window
        fileMode: FileDialog.OpenFile
        title: Tr.t("Import Markdown files")
        nameFilters: [Tr.t("ZIP archives") + " (*.zip)", Tr.t("All files") + " (*)"]
        acceptLabel: Tr.t("Import")
        rejectLabel: Tr.t("Cancel")
        onAccepted: importer.start(selectedFile)
    }

    // It cannot be dismissed: it closes when the import ends, or once a cancel has rolled it
    // back.
    Dialog {
        id: importingDialog
        objectName: "importingDialog"
        anchors.centerIn: parent
        width: Math.min(360, host.width - 32)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: Tr.t("Importing")
        background: PopupSurface {}
        visible: importer.running

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 12
            Label {
                objectName: "importSource"
                Layout.fillWidth: true
                text: importer.source
                elide: Text.ElideMiddle
                color: Theme.secondaryTextColor
            }
            ProgressBar {
                objectName: "importProgress"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, importer.total)
                value: importer.done
                indeterminate: importer.total === 0 || importer.cancelling
            }
            Label {
                objectName: "importCount"
                Layout.alignment: Qt.AlignRight
                // While a large folder is listed, how many files were found so far.
                text: importer.cancelling ? Tr.t("Cancelling")
                                          : importer.total > 0 ? importer.done + " / " + importer.total
                                          : importer.found > 0 ? Tr.t("Listing files: @n", { n: importer.found })
                                                               : " "
                color: Theme.secondaryTextColor
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "cancelImportButton"
                text: Tr.t("Cancel")
                flat: true
                enabled: !importer.cancelling
                onClicked: importer.cancel()
            }
        }
    }

    Dialog {
        id: summaryDialog
        objectName: "importSummaryDialog"
        anchors.centerIn: parent
        width: Math.min(560, host.width - 32)
        height: Math.min(implicitHeight, host.height - 64)
        modal: true
        title: importer.summaryTitle
        background: PopupSurface {}
        contentHeight: summaryText.implicitHeight

        ScrollView {
            anchors.fill: parent
            contentWidth: availableWidth
            clip: true
            Label {
                id: summaryText
                objectName: "importSummaryText"
                width: parent.width
                text: importer.summaryText
                wrapMode: Text.Wrap
                color: Theme.textColor
                textFormat: Text.PlainText
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "importSummaryOk"
                text: Tr.t("Ok")
                flat: true
                highlighted: true
                onClicked: summaryDialog.close()
            }
        }
    }
}
