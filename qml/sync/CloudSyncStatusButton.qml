import QtQuick
import QtQuick.Controls
import Cardloom

// The cloud backup's button on the search bar: absent while backup is not set up, amber while
// the cloud holds a copy newer than this device's last upload; it starts the restore from the
// cloud.
ToolButton {
    id: button
    objectName: "cloudSyncStatusButton"
    readonly property color newerColor: "#FFB300"

    visible: CloudBackup.status !== "unset"
    focusPolicy: Qt.NoFocus
    icon.source: "qrc:/Cardloom/icons/cloud-sync.svg"
    icon.color: CloudBackup.newerSyncedFile ? newerColor : Theme.textColor
    icon.width: 24
    icon.height: 24
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: Tr.t("Restore backup")
    onClicked: CloudBackup.restoreFromCloudSyncedFiles()
}
