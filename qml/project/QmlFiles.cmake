# The tags tab, the trash screen, the projects tab, the "Add to project" dialog and the project's
# folder screen.
cardloom_qml_files(project
    AddToFolderDialog.qml
    AddToProjectDialog.qml
    CardsOfProjectScreen.qml
    ChoiceDialog.qml
    FolderFormDialog.qml
    NameField.qml
    ProjectsScreen.qml
    TagsScreen.qml
    TrashScreen.qml
)
