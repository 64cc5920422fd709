#include "store/AllCardsKeeper.h"

#include "store/MyDatabase.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Whether two versions of a card hold the same: texts, times, tags and relations (by value).
bool sameCard(const MetaCard& a, const MetaCard& b) {
    return a.id == b.id && a.title == b.title && a.content == b.content &&
           a.createdAt == b.createdAt && a.updatedAt == b.updatedAt && a.tags == b.tags &&
           a.from == b.from && a.to == b.to && a.references == b.references &&
           a.referenced == b.referenced;
}

void takeRelations(MetaCard& card, const MetaCard& from) {
    card.tags = from.tags;
    card.from = from.from;
    card.to = from.to;
    card.references = from.references;
    card.referenced = from.referenced;
}

// Whether two lists name the same cards, whatever their titles.
bool sameCards(const CardLinks& a, const CardLinks& b) {
    if (a.size() != b.size()) {
        return false;
    }
    QStringList left;
    QStringList right;
    for (qsizetype i = 0; i < a.size(); ++i) {
        left.append(a[i].id());
        right.append(b[i].id());
    }
    left.sort();
    right.sort();
    return left == right;
}

// `links` with the card `named` names under its new title (the same list when it does not
// name that card under another title).
CardLinks retitled(const CardLinks& links, const MetaCardReference& named) {
    const auto stale = [&named](const MetaCardReference& other) {
        return other.id() == named.id() && other.title() != named.title();
    };
    if (std::none_of(links.begin(), links.end(), stale)) {
        return links;
    }
    CardLinks renamed;
    renamed.reserve(links.size());
    for (const MetaCardReference& other : links) {
        renamed.append(stale(other) ? named : other);
    }
    return renamed;
}

// The rest of the collection is read while the first cards are on screen: it gives way to the
// thread that draws them.
void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);  // the nice value is per thread on Linux
#endif
}

}  // namespace

AllCardsKeeper::AllCardsKeeper(MyDatabase& database, MetaCardMap& cards, CardListListener& listener,
                               Options options)
    : m_db(database), m_cards(cards), m_listener(listener), m_options(options) {}

AllCardsKeeper::~AllCardsKeeper() {
    m_watch.cancel();
    stopReadingTheRest();
}

qsizetype AllCardsKeeper::patchLimit(qsizetype cards) {
    return std::max<qsizetype>(1000, cards / 10);
}

qsizetype AllCardsKeeper::placeOf(const Target& target, const Key& key, qsizetype skip) {
    const QList<MetaCard>& cards = target.cards.cards();
    qsizetype low = 0;
    qsizetype high = cards.size() - (skip >= 0 ? 1 : 0);
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const qsizetype at = skip >= 0 && middle >= skip ? middle + 1 : middle;
        if (Key::sortsBefore(Key::of(cards[at], target.rowids[size_t(at)]), key)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void AllCardsKeeper::start() {
    m_dataVersion = m_db.dataVersion();  // opens the file
    m_watch = m_db.watchByCard(CardChanges::cardTables(),
                               [this](const CardChanges& changes) { onChanges(changes); });
    if (m_options.firstCards > 0 && !AllCardsReader::fileForSecondConnection(m_db).isEmpty()) {
        startWithFirstCards();
    } else {
        readEverything();
    }
}

void AllCardsKeeper::onChanges(const CardChanges& changes) {
    if (changes.isEmpty()) {
        return;  // e.g. a rolled-back transaction
    }
    const Busy busy(m_busy);
    if (m_partial) {
        m_sinceLoad.merge(changes);  // read again once the rest is there
    }
    try {
        const qint64 version = m_db.dataVersion();
        const bool elsewhere = version != m_dataVersion;
        m_dataVersion = version;
        if (elsewhere || changes.unknown || changes.size() >= patchLimit(m_cards.size())) {
            readEverything();
            return;
        }
        Target target{m_cards, m_rowids, m_listener,
                      m_partial ? std::optional(m_boundary) : std::nullopt};
        if (patch(changes, target)) {
            m_listener.finished(!m_partial);
        }
    } catch (...) {
        m_dataVersion = -1;  // what was missed is read in full at the next change
        throw;
    }
}

bool AllCardsKeeper::patch(const CardChanges& changes, Target& target) {
    AllCardsReader reader(m_db);
    const MetaCardMap& cards = target.cards;
    const QHash<QString, AllCardsReader::StoredCard> stored =
        reader.readCardRows(QStringList(changes.rows.begin(), changes.rows.end()));
    auto belongs = [&target](const Key& key) {
        return !target.boundary || !Key::sortsBefore(*target.boundary, key);
    };

    // What happens to the cards whose rows were written. A card that appears, goes or takes
    // another title changes the relation lists of the cards it is linked to, as does a card
    // whose own links were rewritten.
    QSet<QString> removed;
    QSet<QString> placed;
    QSet<QString> relinked = changes.links;
    for (const QString& id : changes.rows) {
        const qsizetype at = cards.indexOf(id);
        const auto row = stored.constFind(id);
        if (row == stored.constEnd()) {
            if (at >= 0) {
                removed.insert(id);
                relinked.insert(id);
            }
            continue;
        }
        if (at < 0 || cards.cards()[at].title != row->card.title) {
            relinked.insert(id);
        }
        if (belongs(Key::of(row->card, row->rowid))) {
            placed.insert(id);
        } else if (at >= 0) {
            removed.insert(id);  // sorts after the first cards now: it comes with the rest
        }
    }

    auto addNeighbours = [](QSet<QString>& into, const MetaCard& card) {
        for (const CardLinks* links : {&card.from, &card.to, &card.references, &card.referenced}) {
            for (const MetaCardReference& other : *links) {
                into.insert(other.id());
            }
        }
    };
    // A card whose links were written again (every save writes them anew) but that names the
    // same cards as before changes no other card's lists, except for its title where it took
    // another: that is mended in place instead of reading its neighbours again (a rename
    // rewrites the bodies of every card that refers to it, but none of their links).
    QStringList kept;
    for (const QString& id : relinked) {
        if (!removed.contains(id) && cards.contains(id) &&
            (!changes.rows.contains(id) || stored.contains(id))) {
            kept.append(id);
        }
    }
    QHash<QString, AllCardsReader::Relations> relations = reader.readRelations(kept);
    QList<MetaCardReference> renamed;
    QSet<QString> namingRenamed;  // the cards whose lists name a renamed card
    for (const QString& id : kept) {
        const auto it = relations.constFind(id);
        const MetaCard& before = *cards.find(id);
        if (it == relations.constEnd() || !sameCards(before.from, it->from) ||
            !sameCards(before.to, it->to) || !sameCards(before.references, it->references) ||
            !sameCards(before.referenced, it->referenced)) {
            continue;
        }
        relinked.remove(id);
        const auto row = stored.constFind(id);
        if (row != stored.constEnd() && row->card.title != before.title) {
            renamed.append(MetaCardReference(id, row->card.title));
            addNeighbours(namingRenamed, before);
        }
    }

    // Relations read again: of those cards and of their neighbours before the change, then of
    // their neighbours after it that were not among them.
    QSet<QString> reread = relinked;
    reread.unite(changes.tags);
    QSet<QString> outside;  // relinked cards the list does not hold
    for (const QString& id : relinked) {
        if (const MetaCard* card = cards.find(id)) {
            addNeighbours(reread, *card);
        } else {
            outside.insert(id);
        }
    }
    if (target.boundary && !outside.isEmpty()) {
        // Only the first cards are kept, and their relations name cards beyond them: their
        // neighbours before the change are found in their lists (a few dozen cards).
        for (const MetaCard& card : cards.cards()) {
            QSet<QString> neighbours;
            addNeighbours(neighbours, card);
            if (neighbours.intersects(outside)) {
                reread.insert(card.id);
            }
        }
    }
    for (const QString& id : kept) {
        reread.remove(id);  // read above
    }
    relations.insert(reader.readRelations(QStringList(reread.begin(), reread.end())));
    QSet<QString> more;
    for (const QString& id : relinked) {
        const auto it = relations.constFind(id);
        if (it == relations.constEnd()) {
            continue;
        }
        for (const CardLinks* links : {&it->from, &it->to, &it->references, &it->referenced}) {
            for (const MetaCardReference& other : *links) {
                if (!reread.contains(other.id()) && !relations.contains(other.id())) {
                    more.insert(other.id());
                }
            }
        }
    }
    relations.insert(reader.readRelations(QStringList(more.begin(), more.end())));

    // ---- The list changes (nothing is read from here on).
    bool changed = false;
    CardListListener& listener = target.listener;
    for (const QString& id : removed) {
        const qsizetype at = cards.indexOf(id);
        listener.aboutToRemove(at);
        target.cards.removeAt(at);
        target.rowids.erase(target.rowids.begin() + at);
        listener.removed();
        changed = true;
    }
    for (const QString& id : placed) {
        const AllCardsReader::StoredCard& row = stored[id];
        MetaCard card = row.card;
        const Key key = Key::of(card, row.rowid);
        const qsizetype at = cards.indexOf(id);
        if (const auto it = relations.constFind(id); it != relations.constEnd()) {
            it->giveTo(card);
        } else if (at >= 0) {
            takeRelations(card, cards.cards()[at]);
        }
        if (at < 0) {
            const qsizetype to = placeOf(target, key, -1);
            listener.aboutToInsert(to, 1);
            target.cards.insert(to, std::move(card));
            target.rowids.insert(target.rowids.begin() + to, row.rowid);
            listener.inserted();
            changed = true;
            continue;
        }
        const bool differs = !sameCard(cards.cards()[at], card);
        const bool moves = Key::of(cards.cards()[at], target.rowids[size_t(at)]) != key;
        if (!differs && !moves) {
            continue;
        }
        if (differs) {
            listener.aboutToChange(at);
        }
        target.cards.replace(at, std::move(card));
        target.rowids[size_t(at)] = row.rowid;
        qsizetype now = at;
        if (moves) {
            const qsizetype to = placeOf(target, key, at);
            if (to != at) {
                listener.aboutToMove(at, to);
                target.cards.move(at, to);
                if (to > at) {
                    std::rotate(target.rowids.begin() + at, target.rowids.begin() + at + 1,
                                target.rowids.begin() + to + 1);
                } else {
                    std::rotate(target.rowids.begin() + to, target.rowids.begin() + at,
                                target.rowids.begin() + at + 1);
                }
                listener.moved();
                now = to;
            }
        }
        if (differs) {
            listener.changed(now);
        }
        changed = true;
    }
    // The other cards whose relations were read again keep their place.
    for (auto it = relations.constBegin(); it != relations.constEnd(); ++it) {
        if (placed.contains(it.key())) {
            continue;
        }
        const qsizetype at = cards.indexOf(it.key());
        if (at < 0) {
            continue;  // not in the list (yet)
        }
        MetaCard card = cards.cards()[at];
        it.value().giveTo(card);
        if (!sameCard(cards.cards()[at], card)) {
            listener.aboutToChange(at);
            target.cards.replace(at, std::move(card));
            listener.changed(at);
            changed = true;
        }
    }
    // The new titles in the lists that name the renamed cards (a card placed above took its lists
    // from before the change, or read them afresh, in which case nothing changes here).
    for (const QString& id : namingRenamed) {
        const qsizetype at = cards.indexOf(id);
        if (at < 0) {
            continue;
        }
        MetaCard card = cards.cards()[at];
        for (const MetaCardReference& named : renamed) {
            for (CardLinks* links : {&card.from, &card.to, &card.references, &card.referenced}) {
                *links = retitled(*links, named);
            }
        }
        if (!sameCard(cards.cards()[at], card)) {
            listener.aboutToChange(at);
            target.cards.replace(at, std::move(card));
            listener.changed(at);
            changed = true;
        }
    }
    return changed;
}

void AllCardsKeeper::readEverything() {
    if (m_partial) {
        startWithFirstCards();  // the rest is read again too
        return;
    }
    AllCardsReader::AllCards all = AllCardsReader(m_db).readAllCards(&m_cards.cards());
    replaceAll(std::move(all.cards), std::move(all.rowids), true);
}

void AllCardsKeeper::replaceAll(QList<MetaCard> cards, std::vector<qint64> rowids, bool complete) {
    m_listener.aboutToReplaceAll(cards);
    m_cards = MetaCardMap(std::move(cards));
    m_rowids = std::move(rowids);
    m_listener.replacedAll();
    m_listener.finished(complete);
}

void AllCardsKeeper::startWithFirstCards() {
    stopReadingTheRest();
    const int generation = ++m_generation;
    m_sinceLoad = {};
    AllCardsReader::AllCards first = AllCardsReader(m_db).readFirstCards(m_options.firstCards);
    if (first.cards.size() < m_options.firstCards) {
        m_partial = false;  // that was the whole collection
        replaceAll(std::move(first.cards), std::move(first.rowids), true);
        return;
    }
    m_partial = true;
    m_boundary = Key::of(first.cards.last(), first.rowids.back());
    const QString path = AllCardsReader::fileForSecondConnection(m_db);
    replaceAll(std::move(first.cards), std::move(first.rowids), false);

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancelWorker = cancel;
    auto gate = std::make_shared<Gate>();
    gate->open = !m_options.holdTheRest;
    m_gate = gate;
    m_rest.reset();
    m_worker = std::thread([this, path, cancel, gate, generation] {
        lowerThisThreadsPriority();
        gate->waitUntilOpen();
        if (cancel->load()) {
            return;
        }
        try {
            // Taken by this thread only after joining the worker.
            m_rest = std::make_unique<AllCardsReader::AllCards>(
                AllCardsReader::readAllCardsOf(path, cancel.get()));
        } catch (...) {
            // Read on the main connection instead (or dropped, when cancelled).
        }
        if (!cancel->load()) {
            QMetaObject::invokeMethod(
                &m_context, [this, generation] { onRestRead(generation); }, Qt::QueuedConnection);
        }
    });
}

void AllCardsKeeper::Gate::openIt() {
    {
        const std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
}

void AllCardsKeeper::Gate::waitUntilOpen() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return open; });
}

void AllCardsKeeper::readTheRest() {
    m_options.holdTheRest = false;
    if (m_gate) {
        m_gate->openIt();
    }
}

void AllCardsKeeper::finishReadingTheRest() {
    if (m_partial && !m_busy) {
        readTheRest();
        onRestRead(m_generation);
    }
}

void AllCardsKeeper::stopReadingTheRest() {
    if (m_worker.joinable()) {
        m_cancelWorker->store(true);
        m_gate->openIt();
        m_worker.join();
    }
}

void AllCardsKeeper::onRestRead(int generation) {
    if (generation != m_generation || !m_partial || !m_worker.joinable()) {
        return;
    }
    const Busy busy(m_busy);
    m_worker.join();  // it has finished, or is about to (or this waits for it)
    std::unique_ptr<AllCardsReader::AllCards> rest = std::move(m_rest);
    m_partial = false;
    const CardChanges since = std::exchange(m_sinceLoad, {});
    if (!rest || since.unknown || since.size() >= patchLimit(qsizetype(rest->rowids.size()))) {
        readEverything();
        return;
    }
    MetaCardMap full(std::move(rest->cards));
    std::vector<qint64> rowids = std::move(rest->rowids);
    rest.reset();
    if (!since.isEmpty()) {
        // What changed after the rest was read, or while it was: read again from the store.
        CardListListener silent;
        Target target{full, rowids, silent, std::nullopt};
        patch(since, target);
    }
    install(std::move(full), std::move(rowids));
}

void AllCardsKeeper::install(MetaCardMap full, std::vector<qint64> rowids) {
    const QList<MetaCard>& shown = m_cards.cards();
    const QList<MetaCard>& next = full.cards();
    bool prefix = shown.size() <= next.size();
    for (qsizetype i = 0; prefix && i < shown.size(); ++i) {
        prefix = shown[i].id == next[i].id;
    }
    if (!prefix) {
        replaceAll(next, std::move(rowids), true);
        return;
    }
    // The cards on screen stay where they are; the rest comes after them.
    QList<qsizetype> differing;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!sameCard(shown[i], next[i])) {
            differing.append(i);
        }
    }
    for (const qsizetype at : differing) {
        m_listener.aboutToChange(at);
    }
    const qsizetype before = shown.size();
    const qsizetype added = next.size() - before;
    if (added > 0) {
        m_listener.aboutToInsert(before, added);
    }
    m_cards = std::move(full);
    m_rowids = std::move(rowids);
    if (added > 0) {
        m_listener.inserted();
    }
    for (const qsizetype at : differing) {
        m_listener.changed(at);
    }
    m_listener.finished(true);
}
