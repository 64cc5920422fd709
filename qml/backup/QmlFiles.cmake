# Backup and export: the entries, the file dialogs, the "Exporting" dialog, and the share sheet
# and permission question that stand in for the phone's.
cardloom_qml_files(backup
    BackupDialogs.qml
    ExportingDialog.qml
    ShareSheet.qml
    PermissionDialog.qml
)
