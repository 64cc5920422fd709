#pragma once

#include "model/MetaCard.h"
#include "search/MatchType.h"

#include <QList>

// The cards a search found, ranked, as positions in the list of cards it searched. The list is
// shared, not copied: a query that finds most of a large collection copies no card.
class CardHits {
public:
    struct Hit {
        qsizetype position;  // in the searched list
        MatchType matchType;
    };

    CardHits() = default;
    CardHits(QList<MetaCard> searched, QList<Hit> hits)
        : m_searched(std::move(searched)), m_hits(std::move(hits)) {}

    qsizetype size() const { return m_hits.size(); }
    bool isEmpty() const { return m_hits.isEmpty(); }
    const MetaCard& card(qsizetype rank) const { return m_searched[m_hits[rank].position]; }
    MatchType matchType(qsizetype rank) const { return m_hits[rank].matchType; }

    // The cards in rank order (copies).
    QList<MetaCard> cards() const {
        QList<MetaCard> out;
        out.reserve(m_hits.size());
        for (const Hit& hit : m_hits) {
            out.append(m_searched[hit.position]);
        }
        return out;
    }

private:
    QList<MetaCard> m_searched;
    QList<Hit> m_hits;
};
