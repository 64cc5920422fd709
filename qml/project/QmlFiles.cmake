# The tags tab and the trash screen.
cardloom_qml_files(project
    TagsScreen.qml
    TrashScreen.qml
)
