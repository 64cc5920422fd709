# Cloud backup: its screen with the WebDAV form, the status text and button, the restore flow.
cardloom_qml_files(sync
    CloudSyncScreen.qml
    CloudRestoreFlow.qml
    CloudSyncStatusButton.qml
    WebdavForm.qml
    WSyncStatus.qml
)
