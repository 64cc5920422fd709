import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// The projects tab: every project with its number of cards, pinned ones first; a tap opens its
// folders. New, rename, pin and delete.
Page {
    id: screen
    objectName: "projectsScreen"
    property ProjectsController controller

    background: Rectangle { color: Theme.background }

    header: WAppBar {
        objectName: "projectsBar"
        title: Tr.t("Projects") + "(" + (screen.controller ? screen.controller.count : 0) + ")"
        actions: [
            BarAction {
                objectName: "newProjectButton"
                iconName: "plus"
                tip: Tr.t("New project")
                onClicked: newDialog.open()
            }
        ]
    }

    function askDelete(id, name) {
        UserMessages.showSimpleDialog(Tr.t("Remove from project"), name, function (close) {
            screen.controller.deleteProjectById(id)
            close()
        })
    }
    function startRename(id) {
        renameDialog.projectId = id
        screen.controller.startRename(id)
        renameDialog.open()
    }

    ListView {
        id: list
        objectName: "projectList"
        anchors.fill: parent
        clip: true
        model: screen.controller ? screen.controller.projects : []
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "project_" + index
            width: list.width
            height: 52
            onClicked: screen.controller.openProject(modelData.id)

            contentItem: RowLayout {
                spacing: 0
                Label {
                    objectName: "projectName"
                    Layout.fillWidth: true
                    text: ProjectViewModel.styledName(row.modelData.name, Theme.accent) + "("
                          + row.modelData.count + ")"
                    textFormat: Text.StyledText
                    elide: Text.ElideRight
                    color: Theme.textColor
                    font.pixelSize: 16
                }
                BarAction {
                    objectName: "deleteProjectButton"
                    iconName: "delete-outline"
                    glyphColor: Theme.secondaryTextColor
                    icon.width: 20
                    icon.height: 20
                    tip: Tr.t("Delete")
                    onClicked: screen.askDelete(row.modelData.id, row.modelData.name)
                }
                BarAction {
                    objectName: "pinProjectButton"
                    iconName: "format-vertical-align-top"
                    glyphColor: row.modelData.pinned ? Theme.accent : Theme.textColor
                    opacity: row.modelData.pinned ? 1 : 0.5
                    tip: row.modelData.pinned ? Tr.t("Unpin") : Tr.t("Pin to top")
                    onClicked: screen.controller.togglePin(row.modelData.id)
                }
                BarAction {
                    objectName: "renameProjectButton"
                    iconName: "pencil-outline"
                    tip: Tr.t("Rename")
                    onClicked: screen.startRename(row.modelData.id)
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }
        }
    }

    Label {
        objectName: "noProjects"
        anchors.centerIn: parent
        visible: list.count === 0
        text: Tr.t("No projects yet")
        color: Theme.secondaryTextColor
    }

    component NameDialog: Dialog {
        id: nameDialog
        property alias field: nameField
        signal accepted2()
        Material.theme: Theme.materialTheme
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 360, 400)
        background: PopupSurface {}
        onOpened: {
            nameField.forceActiveFocus()
            nameField.cursorPosition = nameField.length
        }
        NameField {
            id: nameField
            width: parent.width
            onSubmitted: nameDialog.accepted2()
        }
        footer: DialogButtonBox {
            background: Item {}
            Button {
                objectName: "nameCancel"
                text: Tr.t("Cancel")
                flat: true
                opacity: 0.5
                onClicked: nameDialog.close()
            }
            Button {
                objectName: "nameOk"
                text: Tr.t("Ok")
                flat: true
                highlighted: true
                onClicked: nameDialog.accepted2()
            }
        }
    }

    NameDialog {
        id: newDialog
        objectName: "newProjectDialog"
        title: Tr.t("New project")
        field.objectName: "newProjectField"
        field.editor: screen.controller ? screen.controller.newProjectName : null
        field.placeholderText: Tr.t("Project name")
        onAccepted2: {
            screen.controller.createProject()
            close()
        }
    }

    NameDialog {
        id: renameDialog
        objectName: "renameProjectDialog"
        property string projectId
        field.objectName: "renameProjectField"
        field.editor: screen.controller ? screen.controller.renameText : null
        onAccepted2: {
            screen.controller.updateProjectNameById(projectId)
            close()
        }
    }
}
