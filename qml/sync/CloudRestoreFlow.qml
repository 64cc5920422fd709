import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The restore from the cloud: a dialog listing the copies (newest first; amber when newer than
// this device's last upload), a confirmation, then a "Restoring" dialog that cannot be
// dismissed. After a successful restore the cloud backup screen closes and the lists show the
// restored database; a failure leaves the service's message.
Item {
    id: flow
    property CloudRestoreController controller: null
    readonly property color newerColor: "#FFB300"

    function start() {
        if (flow.controller)
            flow.controller.destroy()
        flow.controller = controllerComponent.createObject(flow)
        flow.controller.load()
        listDialog.open()
    }

    // The whole database is replaced: asked once more before.
    function confirm(index, name) {
        const controller = flow.controller
        UserMessages.showSimpleDialog(Tr.t("Restore this backup?"),
            Tr.t("@name replaces the cards on this device. They are uploaded to the cloud first, as a copy ending in _restore.", { name: name }),
            function (close) {
                close()
                if (controller !== flow.controller)
                    return
                restoringDialog.open()
                controller.restore(index)
            })
    }

    Component {
        id: controllerComponent
        CloudRestoreController {
            onFinished: function (success) {
                restoringDialog.close()
                if (success) {
                    UserMessages.showInfo(Tr.t("Restore successfully"))
                    if (Router.currentRoute === "/cloud_sync")
                        Router.back()
                }
            }
        }
    }

    Connections {
        target: CloudBackup
        function onRestoreRequested() { flow.start() }
    }

    Dialog {
        id: listDialog
        objectName: "restoreListDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 420)
        // As tall as the list, within the window.
        height: Math.min(parent ? parent.height - 96 : 480,
                         Math.max(180, list.contentHeight + topPadding + bottomPadding
                                       + (header ? header.height : 0) + 8))
        modal: true
        title: Tr.t("Restore backup")
        background: PopupSurface {}
        readonly property var files: flow.controller ? flow.controller.files : []

        BusyIndicator {
            objectName: "restoreListLoading"
            anchors.centerIn: parent
            running: !!flow.controller && flow.controller.loading
            visible: running
        }
        Label {
            objectName: "restoreListError"
            anchors.fill: parent
            visible: !!flow.controller && flow.controller.error.length > 0
            text: flow.controller ? flow.controller.error : ""
            wrapMode: Text.Wrap
            color: "red"
        }
        Label {
            objectName: "restoreListEmpty"
            anchors.centerIn: parent
            visible: !!flow.controller && !flow.controller.loading
                     && flow.controller.error.length === 0 && listDialog.files.length === 0
            text: Tr.t("No backup in the cloud yet")
            color: Theme.secondaryTextColor
        }
        ListView {
            id: list
            objectName: "restoreList"
            anchors.fill: parent
            clip: true
            model: listDialog.files
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                objectName: "restoreEntry_" + index
                width: list.width
                onClicked: {
                    listDialog.close()
                    flow.confirm(entry.index, entry.modelData.name)
                }
                contentItem: Column {
                    spacing: 2
                    Label {
                        width: parent.width
                        text: entry.modelData.name
                        wrapMode: Text.WrapAnywhere
                        color: entry.modelData.newer ? flow.newerColor : Theme.textColor
                    }
                    Label {
                        text: entry.modelData.time
                        font.pixelSize: 12
                        color: entry.modelData.newer ? flow.newerColor : Theme.secondaryTextColor
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }

    RestoringDialog {
        id: restoringDialog
        objectName: "cloudRestoringDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
}
