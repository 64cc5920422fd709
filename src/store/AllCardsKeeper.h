#pragma once

#include "model/CardListListener.h"
#include "model/MetaCardMap.h"
#include "store/AllCardsReader.h"
#include "store/CardChanges.h"
#include "store/RecencyKey.h"
#include "store/Subscription.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class MyDatabase;

// Keeps a list of all cards (every card with its relations, most recently updated first, with
// its index by id) equal to what a fresh read of the store gives, after every write made
// through the database object.
//
// A write says which cards it changed (CardChanges). After each transaction only those are read
// again: their rows, and the relations of the cards whose links or titles changed and of the
// cards on the other end of those links; the list is then patched in place, card by card, and
// the listener hears of each step (a move, an insertion, a removal, a change) and, once, of the
// end of the change. A change that names no cards, a large one, or a file that another program
// wrote since the last read (SQLite's data_version) is read in full instead, as the first read
// is. A rolled-back transaction changes nothing.
//
// With `firstCards`, the first read takes only that many cards, the most recently updated, with
// their complete relations, and the rest of the collection is read on a thread of its own,
// through connections of its own, while the first cards are shown. Until it arrives the list
// holds exactly the cards that sort at or before the last of those first cards (changes keep
// it so); then the rest is appended after them, and the changes made meanwhile are read again.
// With `holdTheRest` that thread waits for `readTheRest` before it reads anything, so that it
// does not take the processor from the first frame.
class AllCardsKeeper {
public:
    struct Options {
        qsizetype firstCards;  // 0 (as `{}` gives it): read everything at once
        bool holdTheRest;
    };

    // `cards` and `listener` must outlive the keeper.
    AllCardsKeeper(MyDatabase& database, MetaCardMap& cards, CardListListener& listener,
                   Options options = {});
    ~AllCardsKeeper();
    AllCardsKeeper(const AllCardsKeeper&) = delete;
    AllCardsKeeper& operator=(const AllCardsKeeper&) = delete;

    // The first read (which the listener hears of), then the list follows every change.
    void start();
    // False while the rest of the collection is being read.
    bool isComplete() const { return !m_partial; }
    // Lets the rest of the collection be read (see `holdTheRest`); from then on it never waits.
    void readTheRest();
    // Waits for the rest of the collection and puts it in the list now (nothing while the list
    // is being changed).
    void finishReadingTheRest();

    // A change of at least this many cards, in a list of `cards`, is read in full.
    static qsizetype patchLimit(qsizetype cards);

private:
    using Key = RecencyKey;
    // What a patch changes: a list, its rowids and who hears of it.
    struct Target {
        MetaCardMap& cards;
        std::vector<qint64>& rowids;
        CardListListener& listener;
        std::optional<Key> boundary;  // the last card that belongs, while only the first are kept
    };

    // Where a card with `key` goes among the cards of the list other than the one at `skip`.
    static qsizetype placeOf(const Target& target, const Key& key, qsizetype skip);

    void onChanges(const CardChanges& changes);
    // Applies the changes to `target`; true when anything changed.
    bool patch(const CardChanges& changes, Target& target);
    void readEverything();
    void replaceAll(QList<MetaCard> cards, std::vector<qint64> rowids, bool complete);
    void startWithFirstCards();
    void onRestRead(int generation);
    void install(MetaCardMap full, std::vector<qint64> rowids);
    void stopReadingTheRest();

    MyDatabase& m_db;
    MetaCardMap& m_cards;
    std::vector<qint64> m_rowids;  // of the cards of m_cards, in the same order
    CardListListener& m_listener;
    Options m_options;
    Subscription m_watch;
    qint64 m_dataVersion = 0;

    // While the rest is read.
    bool m_partial = false;
    Key m_boundary;
    CardChanges m_sinceLoad;
    int m_generation = 0;
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelWorker;
    // What the worker waits on before it reads: opened by readTheRest, or to cancel it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void openIt();
        void waitUntilOpen();
    };
    std::shared_ptr<Gate> m_gate;
    std::unique_ptr<AllCardsReader::AllCards> m_rest;  // written by the worker
    // While the list changes (its listener may call back).
    bool m_busy = false;
    struct Busy {
        explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
        ~Busy() { m_flag = m_was; }
        bool& m_flag;
        bool m_was;
    };
    QObject m_context;  // what the worker's result is delivered to; dies with the keeper
};
