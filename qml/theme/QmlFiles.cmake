# The translation table as seen from QML; the shared top bar and the surface of pop-ups and
# dialogs, drawn in the theme for every screen.
set_source_files_properties(theme/Tr.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
cardloom_qml_files(theme
    BusyDialog.qml
    PopupSurface.qml
    Tr.qml
    WAppBar.qml
)
