import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// "Add to project", for the cards ProjectViewModel names: the projects, those already holding a
// single card greyed out, and a field that makes a new project to choose.
ChoiceDialog {
    id: dialog
    objectName: "addToProjectDialog"
    property var cardIds: []

    title: Tr.t("Add to project")
    emptyText: Tr.t("No projects yet")
    styled: true

    function openFor(ids) {
        cardIds = ids
        entries = ProjectViewModel.dialogEntries(ids)
        newName.clear()
        Qt.callLater(dialog.open)
    }
    function createProject() {
        const id = ProjectViewModel.createProject(newName.text)
        newName.clear()
        if (id.length > 0)
            entries = ProjectViewModel.dialogEntries(cardIds)
    }

    onChosen: (id) => ProjectViewModel.addCardsToProject(id, cardIds)

    TextEditorController { id: newName }

    extra: [
        NameField {
            id: newNameField
            objectName: "newProjectInDialog"
            Layout.fillWidth: true
            Layout.topMargin: 8
            editor: newName
            placeholderText: Tr.t("New project")
            onSubmitted: dialog.createProject()
        },
        BarAction {
            objectName: "createProjectInDialog"
            Layout.topMargin: 8
            iconName: "plus"
            tip: Tr.t("New project")
            onClicked: dialog.createProject()
        }
    ]

    Connections {
        target: ProjectViewModel
        function onDialogRequested(ids) { dialog.openFor(ids) }
    }
}
