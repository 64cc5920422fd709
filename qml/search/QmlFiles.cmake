# The search bar with its panel (results or recent queries) and the search screen.
cardloom_qml_files(search
    CardSearchItem.qml
    HitItems.qml
    MarkedText.qml
    SearchBar.qml
    SearchScreen.qml
    TagSearchItem.qml
    WSearchHistory.qml
)
