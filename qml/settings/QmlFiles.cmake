# The settings drawer of the home page and the privacy policy screen.
cardloom_qml_files(settings
    SettingsDrawer.qml
    SettingsRow.qml
    PrivacyPolicyScreen.qml
)
