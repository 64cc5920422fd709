#pragma once

#include "model/MetaCard.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QList>

// Every card of the database as the app's all-cards list holds it: most recently updated first,
// with all relations. Raises the store's errors.
inline QList<MetaCard> readAllCards(MyDatabase& database) {
    MemoryDraftStorage drafts;
    MetaCardRepository repository(database, drafts);
    QList<MetaCard> cards;
    bool produced = false;
    {
        const Subscription watch = repository.watchListAllMetaCards([&](QList<MetaCard> all) {
            if (!produced) {
                cards = std::move(all);
                produced = true;
            }
        });
    }
    return cards;
}
