# The edit screen: title, body field with its command bar and suggestions, parents and tags.
cardloom_qml_files(editor
    ContentEditor.qml
    EditCardScreen.qml
    EditCommandBar.qml
    EditingPage.qml
    FromCardsInput.qml
    RelationInput.qml
    SuggestionsPopup.qml
    TagInput.qml
    TitleOfCard.qml
)
