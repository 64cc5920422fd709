# The frame: the root, the home page and its layout, the message bars and the dialog.
cardloom_qml_files(app
    MyApp.qml
    HomeLayout.qml
    MessageBarHost.qml
    MyHomePage.qml
    SimpleDialog.qml
    TopNoticeHost.qml
)
