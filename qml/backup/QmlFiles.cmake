# Backup and export: the file dialogs, the "Exporting" and "Restoring" dialogs, and the share sheet
# and permission question that stand in for the phone's; the Markdown import's dialogs.
cardloom_qml_files(backup
    BackupDialogs.qml
    ExportingDialog.qml
    RestoringDialog.qml
    ShareSheet.qml
    PermissionDialog.qml
    ImportMarkdownDialogs.qml
)
