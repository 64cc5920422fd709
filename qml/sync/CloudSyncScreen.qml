import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The cloud backup screen: backup on or off, the storage (WebDAV, or the iCloud container on
// Apple systems), the WebDAV settings, and the restore of a copy from the cloud.
Page {
    id: screen
    objectName: "cloudSyncScreen"
    property var controller
    property var argument
    readonly property alias sync: sync
    readonly property alias webdavForm: webdavForm

    CloudSyncController {
        id: sync
    }

    header: WAppBar {
        title: Tr.t("Cloud backup")
        titleSpacing: 4
        leading: [
            ToolButton {
                objectName: "backButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                icon.source: "qrc:/Cardloom/icons/arrow-left.svg"
                onClicked: Router.back()
            }
        ]
    }
    background: Rectangle { color: Theme.background }

    Shortcut {
        sequence: "Escape"
        onActivated: Router.back()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: Math.min(parent.width - 32, 560)
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: Tr.t("Enable")
                    font.pixelSize: 16
                }
                Label {
                    text: Tr.t(" triggered when card updated ")
                    font.pixelSize: 12
                    color: Theme.secondaryTextColor
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }
                Label {
                    objectName: "syncTypeName"
                    visible: sync.enabled
                    text: sync.typeDisplayName
                    color: Theme.secondaryTextColor
                }
                Switch {
                    id: enableSwitch
                    objectName: "enableSwitch"
                    checked: sync.enabled
                    onClicked: {
                        if (sync.enabled) {
                            sync.enabled = false
                        } else {
                            // Stays off until a storage is chosen.
                            checked = Qt.binding(() => sync.enabled)
                            typeDialog.open()
                        }
                    }
                }
            }

            WebdavForm {
                id: webdavForm
                objectName: "webdavForm"
                Layout.fillWidth: true
                visible: sync.enabled && sync.type === "webdav"
            }

            Label {
                objectName: "iCloudState"
                visible: sync.enabled && sync.type === "icloud"
                text: sync.status === "connected" || sync.status === "syncing"
                      ? Tr.t("ICloud connected") : Tr.t("Connect ICloud failed")
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                height: 1
                color: Theme.dividerColor
            }

            ItemDelegate {
                objectName: "restoreBackupEntry"
                Layout.fillWidth: true
                leftPadding: 0
                text: Tr.t("Restore backup")
                onClicked: sync.restoreBackup()
            }
        }
    }

    Dialog {
        id: typeDialog
        objectName: "backupTypeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 320, 320)
        modal: true
        title: Tr.t("Backup type")
        background: PopupSurface {}

        Column {
            width: parent.width
            ItemDelegate {
                objectName: "chooseWebdav"
                width: parent.width
                text: "WebDav"
                onClicked: sync.chooseWebdav()
            }
            ItemDelegate {
                objectName: "chooseICloud"
                width: parent.width
                visible: sync.iCloudOffered
                text: "ICloud"
                onClicked: sync.chooseICloud()
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "backupTypeCancel"
                text: Tr.t("Cancel")
                flat: true
                opacity: 0.5
                onClicked: typeDialog.close()
            }
        }
    }

    Dialog {
        id: waitingDialog
        objectName: "initialBackupDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: sync.waitingForInitialBackup
        title: Tr.t("Waiting for the initial backup")
        background: PopupSurface {}
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: waitingDialog.visible
        }
    }

    Connections {
        target: sync
        function onTypeChosen() { typeDialog.close() }
    }
}
