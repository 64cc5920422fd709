/*
 * Keeps, for each card, its title and body folded into search bytes and its rank time. update
 * rebuilds these entries against a new card list. It reuses the old entry of any card with the
 * same id and text, finding it by following the two lists side by side, then by an id map. search
 * matches each entry through a WordPattern, and ranks the hits by updated time weighted by match
 * type.
 */
#include "search/SearchIndex.h"

#include "search/CaseFold.h"
#include "search/WordPattern.h"

#include <QHash>

#include <algorithm>

namespace {

// The cancel callback is polled once every 512 cards, starting with the first.
constexpr qsizetype kCancelCheckInterval = 512;

// Texts of cards that were not rebuilt share their data: compare the pointers first.
bool sameString(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

qint64 micros(const OptionalTime& time) {
    // A card without an update time gets 0, so its key is 0 and it ranks after every dated hit.
    return time ? time->toMSecsSinceEpoch() * 1000 : 0;
}

}  // namespace

SearchIndex::Entry SearchIndex::prepare(const MetaCard& card) {
    Entry entry;
    if (CaseFold::hasLoneSurrogate(card.title)) {
        // A title with a lone surrogate cannot become search bytes; match then falls back to the
        // text.
        entry.utf16Only = true;
    } else {
        entry.title = CaseFold::searchBytes(card.title);
    }
    entry.body = CaseFold::searchBytes(card.content.utf8());
    entry.updatedMicros = micros(card.updatedAt);
    return entry;
}

bool SearchIndex::sameText(const MetaCard& a, const MetaCard& b) {
    const QByteArray& bodyA = a.content.utf8();
    const QByteArray& bodyB = b.content.utf8();
    const bool sameBody =
        (bodyA.constData() == bodyB.constData() && bodyA.size() == bodyB.size()) || bodyA == bodyB;
    return sameBody && sameString(a.title, b.title);
}

void SearchIndex::update(const QList<MetaCard>& cards) {
    // The same shared list data and size means nothing changed, so the entries stay as they are.
    if (cards.constData() == m_cards.constData() && cards.size() == m_cards.size()) {
        return;
    }
    const QList<MetaCard>& oldCards = m_cards;  // read only: the list stays shared
    const qsizetype oldCount = oldCards.size();
    // Marks old entries already given to a new card, so none is reused twice or moved out twice.
    std::vector<bool> taken(size_t(oldCount), false);
    std::vector<Entry> entries(size_t(cards.size()));
    std::vector<qsizetype> unmatched;

    // Reuses the entry of the old card at `old` for the new card at `position` when both
    // have the same text.
    auto reuse = [&](qsizetype position, qsizetype old) {
        const MetaCard& card = cards[position];
        taken[size_t(old)] = true;
        if (!sameText(oldCards[old], card)) {
            entries[size_t(position)] = prepare(card);
            return;
        }
        entries[size_t(position)] = std::move(m_entries[size_t(old)]);
        // Same text but a new update time: only the rank time is refreshed.
        if (!(oldCards[old].updatedAt == card.updatedAt)) {
            entries[size_t(position)].updatedMicros = micros(card.updatedAt);
        }
    };

    // The lists differ by a few cards moved, added or removed: follow the old list along the
    // new one, allowing for a shift, and leave the cards not found nearby for a map by id.
    qsizetype shift = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QString& id = cards[i].id;
        qsizetype found = -1;
        // Tries the old position at the current shift, then one further, then one back. For old
        // [A, B, C] and new [X, A, B, C], X finds nothing, and A is found at 0, which sets the
        // shift to -1, so B and C follow.
        for (qsizetype candidate : {i + shift, i + shift + 1, i + shift - 1}) {
            if (candidate >= 0 && candidate < oldCount && !taken[size_t(candidate)] &&
                sameString(oldCards[candidate].id, id)) {
                found = candidate;
                break;
            }
        }
        if (found < 0) {
            unmatched.push_back(i);
            continue;
        }
        // Later cards are looked for at this new offset.
        shift = found - i;
        reuse(i, found);
    }
    if (!unmatched.empty()) {
        QHash<QString, qsizetype> oldById;
        for (qsizetype old = 0; old < oldCount; ++old) {
            if (!taken[size_t(old)]) {
                // With duplicate ids, insert keeps the last untaken old position.
                oldById.insert(oldCards[old].id, old);
            }
        }
        for (qsizetype position : unmatched) {
            const auto old = oldById.find(cards[position].id);
            if (old != oldById.end()) {
                reuse(position, old.value());
                // Removed so the old entry serves one new card only.
                oldById.erase(old);
            } else {
                // A card with an id that is new to the index is prepared from scratch.
                entries[size_t(position)] = prepare(cards[position]);
            }
        }
    }
    // The list is stored with its entries, so the next update can compare against its data
    // pointer.
    m_cards = cards;
    m_entries = std::move(entries);
}

qsizetype SearchIndex::extraBytes() const {
    qsizetype bytes = qsizetype(m_entries.capacity() * sizeof(Entry));
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const Entry& entry = m_entries[size_t(i)];
        bytes += entry.title.capacity();
        // A body that shares the card's own UTF-8 data is not counted again.
        if (entry.body.constData() != m_cards[i].content.utf8().constData()) {
            bytes += entry.body.capacity();
        }
    }
    return bytes;
}

MatchType SearchIndex::match(qsizetype position, const WordPattern& pattern) const {
    const Entry& entry = m_entries[size_t(position)];
    // Both sides as search bytes: the fast path with no text conversion.
    if (!entry.utf16Only && pattern.matchesSearchBytes()) {
        return pattern.matchSearchBytes(entry.title, entry.body);
    }
    // Lone surrogates: only the text can say, but the words the bytes can stand for rule out
    // most cards first.
    if (!entry.utf16Only && !pattern.mayMatchSearchBytes(entry.title, entry.body)) {
        return MatchType::miss;
    }
    const MetaCard& card = m_cards[position];
    return pattern.match(card.title, card.content.toString());
}

CardHits SearchIndex::search(const QStringList& words, const Cancelled& cancelled) const {
    const WordPattern pattern(words);
    struct Ranked {
        qint64 key;
        CardHits::Hit hit;
    };
    std::vector<Ranked> ranked;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // A cancelled search returns no hits at all, not the partial list.
        if (cancelled && i % kCancelCheckInterval == 0 && cancelled()) {
            return {};
        }
        const MatchType type = match(i, pattern);
        if (type != MatchType::miss) {
            // Hits are sorted by key ascending. A titleOnly card updated at 1,000,000 µs has key
            // -3,000,000. A contentOnly card at 2,000,000 µs has key -2,000,000, so the titleOnly
            // card ranks first.
            ranked.push_back({-(m_entries[size_t(i)].updatedMicros * qint64(type)), {i, type}});
        }
    }
    // A stable sort keeps equal keys in list order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key < b.key; });
    QList<CardHits::Hit> hits;
    hits.reserve(qsizetype(ranked.size()));
    for (const Ranked& r : ranked) {
        hits.append(r.hit);
    }
    return CardHits(m_cards, std::move(hits));
}
