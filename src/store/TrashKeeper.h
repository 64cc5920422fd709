#pragma once

#include "model/CardListListener.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "store/CardChanges.h"
#include "store/RecencyKey.h"
#include "store/Subscription.h"
#include "store/TrashRepository.h"

#include <QList>
#include <QObject>

#include <functional>
#include <vector>

class MyDatabase;

// Keeps the list of trashed cards (most recently deleted first, as TrashRepository lists them)
// equal to what a fresh read gives, after every write made through the database object.
//
// The first read runs on a thread of the pool through a read-only connection of its own when
// the database is a file (a trash of thousands of cards with their bodies takes a while), at
// once otherwise; the writes announced meanwhile are read again when it arrives. After that,
// writes that name their trash rows are read row by row and patched into the list in place
// (the listener hears of each insertion, removal and change, then of the end); a write that
// names none (emptying the trash, a restored backup) or a large one reads the whole trash again
// on the calling thread.
class TrashKeeper {
public:
    // `listener` must outlive the keeper.
    TrashKeeper(MyDatabase& database, TrashRepository& trash, CardListListener& listener);
    ~TrashKeeper();
    TrashKeeper(const TrashKeeper&) = delete;
    TrashKeeper& operator=(const TrashKeeper&) = delete;

    // Starts the first read; `loaded` runs when the list holds it (at once when it is read on
    // this thread). A failed read leaves the list empty (and is logged).
    void start(std::function<void()> loaded = {});
    bool isLoading() const { return m_loading; }
    const QList<MetaCard>& cards() const { return m_cards.cards(); }

    // A write naming more trash rows than this reads the whole trash.
    static constexpr qsizetype kPatchLimit = 256;

private:
    using Key = RecencyKey;
    qsizetype placeOf(const Key& key) const;

    void onChanges(const CardChanges& changes);
    void readEverything();
    void replaceAll(TrashRepository::DeletedCards read);
    void patch(const QSet<QString>& ids);

    MyDatabase& m_db;
    TrashRepository& m_trash;
    CardListListener& m_listener;
    MetaCardMap m_cards;
    std::vector<Key> m_keys;  // of the cards, in the same order
    Subscription m_watch;
    bool m_loading = false;
    CardChanges m_sinceLoad;  // announced while the first read runs
    QObject m_context;        // what the first read is delivered to; dies with the keeper
};
