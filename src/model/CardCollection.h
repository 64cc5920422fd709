#pragma once

#include "model/MetaCard.h"
#include "model/MetaCardMap.h"

#include <QList>

// The in-memory list of all cards, as its owner (the home controller) keeps it: every card with
// its relations, most recently updated first, and the same cards by id.
class CardCollection {
public:
    virtual ~CardCollection() = default;
    virtual const QList<MetaCard>& metaCards() const = 0;
    virtual const MetaCardMap& metaCardsMap() const = 0;
};
