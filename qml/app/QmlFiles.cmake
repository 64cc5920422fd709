# The frame: the root, the home page and its layout, message bars, dialogs and the top bar.
cardloom_qml_files(app
    MyApp.qml
    HomeLayout.qml
    MessageBarHost.qml
    MyHomePage.qml
    PopupSurface.qml
    SimpleDialog.qml
    WAppBar.qml
)
