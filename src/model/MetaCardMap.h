#pragma once

#include "model/MetaCard.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// Cards by id over a list of cards that it shares (no card is copied): made in one pass over
// the list, it holds only the positions of the cards, so rebuilding it after every change of a
// large collection is cheap. With repeated ids the last card counts, as with a hash filled in
// list order.
class MetaCardMap {
public:
    MetaCardMap() = default;
    explicit MetaCardMap(QList<MetaCard> cards);

    qsizetype size() const { return m_cards.size(); }
    bool isEmpty() const { return m_cards.isEmpty(); }
    bool contains(QStringView id) const { return find(id) != nullptr; }
    // The card with the id, or nullptr.
    const MetaCard* find(QStringView id) const;
    // The card with the id, or a default card (with a fresh id) when there is none.
    MetaCard value(QStringView id) const;

    // MetaCard::descendantsWithSelf of `card` over the cards of this map.
    QList<MetaCard> descendantsWithSelf(const MetaCard& card, bool includeReferences) const;

    // The cards, in the order of the list the map was made from.
    const QList<MetaCard>& cards() const { return m_cards; }
    QList<MetaCard>::const_iterator begin() const { return m_cards.cbegin(); }
    QList<MetaCard>::const_iterator end() const { return m_cards.cend(); }

private:
    QList<MetaCard> m_cards;
    std::vector<qint32> m_slots;  // open addressing over positions; -1 is an empty slot
    size_t m_mask = 0;
};
