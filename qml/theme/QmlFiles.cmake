# The translation table as seen from QML.
set_source_files_properties(theme/Tr.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
cardloom_qml_files(theme Tr.qml)
