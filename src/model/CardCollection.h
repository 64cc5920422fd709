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
    // False while only the first cards of a large collection have been read (at start-up).
    virtual bool isComplete() const { return true; }
    // Reads the rest of the collection now, if it is not there yet (GlobalState's list waits
    // for it, for the screens that need every card).
    virtual void waitUntilComplete() {}
};
