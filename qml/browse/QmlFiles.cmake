# Card tiles, the card panel and the card grids.
cardloom_qml_files(browse
    AddChildIcon.qml
    CardReferences.qml
    DetailOfCard.qml
    EdgeFade.qml
    FlexGridView.qml
    RelationGlyph.qml
    WCard.qml
    WCardAction.qml
    WCardFrom.qml
    WCardReference.qml
    WCardTag.qml
)
