#pragma once

#include "browse/CardListSorterController.h"
#include "model/MetaCard.h"

#include <QtQml/qqmlregistration.h>

// The children view ("/card_children"): a card with all its descendants, breadth first, and,
// when asked, the cards one reference away from any of them. Whether to include those is
// remembered in the preference "list_card_children_with_references_key".
class CardChildrenController : public CardListSorterController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /card_children")
    Q_PROPERTY(QString cardId READ cardId CONSTANT)
public:
    explicit CardChildrenController(MetaCard metaCard, QObject* parent = nullptr);

    const MetaCard& metaCard() const { return m_metaCard; }
    QString cardId() const { return m_metaCard.id; }

protected:
    QList<MetaCard> loadCards() override;
    void reload(Change change) override;

private:
    MetaCard m_metaCard;
};
