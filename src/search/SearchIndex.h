#pragma once

#include "model/MetaCard.h"
#include "search/CardHits.h"
#include "search/MatchType.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class WordPattern;

// The list of all cards prepared for searching: next to each card, its title and body as
// search bytes (CaseFold::searchBytes; a body that folding leaves unchanged is the card's own
// UTF-8, not a copy) and its rank time. Kept in step with the list by `update`, which prepares
// only the cards whose title or body changed.
//
// Not thread-safe, but not tied to a thread either: one thread at a time may update and search.
class SearchIndex {
public:
    // Returns true to stop a search early (its result is then incomplete).
    using Cancelled = std::function<bool()>;

    // Brings the index in step with `cards`. Cheap when the list is the one already indexed.
    void update(const QList<MetaCard>& cards);

    const QList<MetaCard>& cards() const { return m_cards; }
    // Bytes the index holds beyond the cards themselves (its entries, titles and the bodies it
    // had to fold), roughly.
    qsizetype extraBytes() const;
    qsizetype size() const { return m_cards.size(); }

    // The card at `position` matched against the pattern; the same as matching its title and
    // body text.
    MatchType match(qsizetype position, const WordPattern& pattern) const;

    // The cards matching `words`, ranked: ascending by minus the card's updated time in
    // microseconds times its match type's position; cards with equal keys keep their order in
    // the list. Cancelled, it gives no cards.
    CardHits search(const QStringList& words, const Cancelled& cancelled = {}) const;
    // The same cards, copied out.
    QList<MetaCard> searchCards(const QStringList& words) const { return search(words).cards(); }

private:
    struct Entry {
        QByteArray title;  // search bytes (empty when utf16Only)
        QByteArray body;   // search bytes
        qint64 updatedMicros = 0;
        bool utf16Only = false;  // the title holds a lone surrogate: matched as text
    };
    static Entry prepare(const MetaCard& card);
    static bool sameText(const MetaCard& a, const MetaCard& b);

    QList<MetaCard> m_cards;
    std::vector<Entry> m_entries;
};
