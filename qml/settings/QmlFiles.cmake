# The settings drawer of the home page, the privacy policy screen and the consent prompt.
cardloom_qml_files(settings
    SettingsDrawer.qml
    SettingsRow.qml
    PrivacyPolicyScreen.qml
    ConsentPrompt.qml
)
