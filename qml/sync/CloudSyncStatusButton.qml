import QtQuick
import QtQuick.Controls
import Cardloom

// The cloud backup's button: absent while backup is not set up, amber while the cloud holds a
// copy newer than this device's last upload; it starts the restore from the cloud.
ToolButton {
    id: button
    objectName: "cloudSyncStatusButton"
    readonly property color newerColor: "#FFB300"

    visible: CloudBackup.status !== "unset"
    focusPolicy: Qt.NoFocus
    icon.source: "qrc:/Cardloom/icons/cloud-sync.svg"
    icon.color: CloudBackup.newerSyncedFile ? newerColor : Theme.textColor
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: Tr.t("Restore backup")
    // Round, so that it reads over the cards it floats on.
    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: Theme.cardColor
        opacity: button.pressed ? 1 : 0.92
        border.color: Theme.dividerColor
    }
    onClicked: CloudBackup.restoreFromCloudSyncedFiles()
}
