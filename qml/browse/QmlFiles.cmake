# Card tiles, the card panel and the card grids; the card view, the list screens (children,
# waterfall) with their sort controls, and the card map.
cardloom_qml_files(browse
    AddChildIcon.qml
    AddChildIconLarge.qml
    BarAction.qml
    CardChildrenScreen.qml
    CardInfoDialog.qml
    CardList.qml
    CardMapScreen.qml
    CardReferences.qml
    CardViewScreen.qml
    CardWaterfallScreen.qml
    CardsOfTagScreen.qml
    DetailOfCard.qml
    EdgeFade.qml
    FlexGridView.qml
    RelationGlyph.qml
    Sidebar.qml
    SortButton.qml
    SortCardsMenu.qml
    SortedCards.qml
    WCard.qml
    WCardAction.qml
    WCardFrom.qml
    WCardReference.qml
    WCardTag.qml
)
