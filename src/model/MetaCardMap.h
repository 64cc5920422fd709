#pragma once

#include "model/MetaCard.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// A list of cards and the same cards by id. It shares the list it is made from (no card is
// copied) and holds only the positions of the cards: made in one pass over the list, and
// changed in place card by card (the positions the change shifts are moved along in one pass
// over the index, without looking any id up again). With repeated ids the last card counts, as
// with a hash filled in list order; the changes in place expect ids that are not repeated.
class MetaCardMap {
public:
    MetaCardMap() = default;
    explicit MetaCardMap(QList<MetaCard> cards);

    qsizetype size() const { return m_cards.size(); }
    bool isEmpty() const { return m_cards.isEmpty(); }
    bool contains(QStringView id) const { return find(id) != nullptr; }
    // The card with the id, or nullptr.
    const MetaCard* find(QStringView id) const;
    // The position of the card with the id, or -1.
    qsizetype indexOf(QStringView id) const;
    // The card with the id, or a default card (with a fresh id) when there is none.
    MetaCard value(QStringView id) const;

    // MetaCard::descendantsWithSelf of `card` over the cards of this map.
    QList<MetaCard> descendantsWithSelf(const MetaCard& card, bool includeReferences) const;

    // ---- Changes in place
    // Puts `card` (whose id the map does not hold) at position `at` (0 to size()).
    void insert(qsizetype at, MetaCard card);
    void removeAt(qsizetype at);
    // Moves the card at `from` so that it ends up at position `to`.
    void move(qsizetype from, qsizetype to);
    // Replaces the card at `at` by another version of it (the same id).
    void replace(qsizetype at, MetaCard card);

    // The cards, in the order of the list the map was made from.
    const QList<MetaCard>& cards() const { return m_cards; }
    QList<MetaCard>::const_iterator begin() const { return m_cards.cbegin(); }
    QList<MetaCard>::const_iterator end() const { return m_cards.cend(); }

private:
    // Fills the index anew, `capacity` slots (a power of two) at least twice the cards.
    void index(size_t capacity);
    size_t slotOf(QStringView id) const;  // the slot holding the id, or an empty one
    // Adds `delta` to every position in [first, last).
    void shift(qsizetype first, qsizetype last, qint32 delta);

    QList<MetaCard> m_cards;
    std::vector<qint32> m_slots;  // open addressing over positions; -1 is an empty slot
    size_t m_mask = 0;
};
