/*
 * Keeps beside the card list an open-addressing index from card id to list position. The
 * constructor fills it in one pass. Lookups probe linearly from the id's hash slot until they
 * reach that id or an empty slot. insert, removeAt, move and replace change the list and the index
 * together: they shift the stored positions instead of hashing every id again. A map with no cards
 * has no slots at all.
 */
#include "model/MetaCardMap.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace {

// A power of two lets `& mask` stand in for a modulo; e.g. 10 cards give max(16, 20) = 20, rounded
// up to 32 slots.
size_t capacityFor(qsizetype cards) {
    // At most half full, so that probes stay short.
    return std::bit_ceil(std::max<size_t>(16, size_t(cards) * 2));
}

}  // namespace

MetaCardMap::MetaCardMap(QList<MetaCard> cards) : m_cards(std::move(cards)) {
    if (!m_cards.isEmpty()) {
        index(capacityFor(m_cards.size()));
    }
}

void MetaCardMap::index(size_t capacity) {
    // The mask is only valid because the capacity is a power of two.
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    // Read through a const list: the shared list must not be detached (copied).
    const QList<MetaCard>& list = m_cards;
    for (qint32 position = 0; position < qint32(list.size()); ++position) {
        const QString& id = list[position].id;
        size_t slot = qHash(QStringView(id)) & m_mask;
        while (m_slots[slot] >= 0 && list[m_slots[slot]].id != id) {
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = position;  // a repeated id: the later card takes the slot
    }
}

size_t MetaCardMap::slotOf(QStringView id) const {
    const QList<MetaCard>& list = m_cards;
    size_t slot = qHash(id) & m_mask;
    while (m_slots[slot] >= 0 && list[m_slots[slot]].id != id) {
        slot = (slot + 1) & m_mask;
    }
    return slot;
}

const MetaCard* MetaCardMap::find(QStringView id) const {
    const qsizetype at = indexOf(id);
    return at < 0 ? nullptr : &m_cards[at];
}

qsizetype MetaCardMap::indexOf(QStringView id) const {
    // A default or empty map has no slots, so probing would index an empty vector.
    if (m_slots.empty()) {
        return -1;
    }
    return m_slots[slotOf(id)];
}

MetaCard MetaCardMap::value(QStringView id) const {
    const MetaCard* card = find(id);
    return card ? *card : MetaCard{};
}

QList<MetaCard> MetaCardMap::descendantsWithSelf(const MetaCard& card,
                                                 bool includeReferences) const {
    return card.descendantsWithSelf([this](const QString& id) { return find(id); },
                                    includeReferences);
}

void MetaCardMap::shift(qsizetype first, qsizetype last, qint32 delta) {
    // One pass over the slots: cheaper than finding each shifted card by its id.
    const auto lo = qint32(first);
    const auto hi = qint32(last);
    for (qint32& position : m_slots) {
        if (position >= lo && position < hi) {
            position += delta;
        }
    }
}

void MetaCardMap::insert(qsizetype at, MetaCard card) {
    Q_ASSERT(at >= 0 && at <= m_cards.size());
    // This rebuilds once the cards would pass half the slots: 15 cards in 32 slots give 16 * 2 =
    // 32, no rebuild, but 16 cards give 34 > 32 and 64 slots. An empty slot vector always
    // rebuilds.
    if (size_t(m_cards.size() + 1) * 2 > m_slots.size()) {
        m_cards.insert(at, std::move(card));
        index(capacityFor(m_cards.size()));
        return;
    }
    // Shifting first makes the stored positions match the list after the insert; the new id's
    // probe then ends at an empty slot.
    shift(at, m_cards.size(), 1);
    m_cards.insert(at, std::move(card));
    const size_t slot = slotOf(m_cards.at(at).id);
    Q_ASSERT(m_slots[slot] < 0);
    m_slots[slot] = qint32(at);
}

void MetaCardMap::removeAt(qsizetype at) {
    Q_ASSERT(at >= 0 && at < m_cards.size());
    // Linear probing: the entries after the freed slot that would no longer be found move back
    // into it.
    const QList<MetaCard>& list = m_cards;
    size_t hole = slotOf(list[at].id);
    // This walks the probe cluster after the hole until it reaches an empty slot.
    for (size_t next = (hole + 1) & m_mask; m_slots[next] >= 0; next = (next + 1) & m_mask) {
        const size_t home = qHash(QStringView(list[m_slots[next]].id)) & m_mask;
        // Stays when its home lies cyclically in (hole, next].
        const bool stays =
            hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!stays) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = -1;
    m_cards.remove(at);
    // Cards that were at at + 1 to the old size now sit one lower.
    shift(at + 1, m_cards.size() + 1, -1);
}

void MetaCardMap::move(qsizetype from, qsizetype to) {
    Q_ASSERT(from >= 0 && from < m_cards.size() && to >= 0 && to < m_cards.size());
    if (from == to) {
        return;
    }
    // The slot must be found before shifting, because slotOf reads the list through the stored
    // positions.
    const size_t slot = slotOf(m_cards.at(from).id);
    if (from < to) {
        // For example, moving 1 to 3 shifts the cards at 2 and 3 down to 1 and 2.
        shift(from + 1, to + 1, -1);
    } else {
        shift(to, from, 1);
    }
    m_slots[slot] = qint32(to);
    m_cards.move(from, to);
}

void MetaCardMap::replace(qsizetype at, MetaCard card) {
    Q_ASSERT(at >= 0 && at < m_cards.size());
    // With the same id the slot stays valid; with another id, removing and then inserting rehashes
    // it.
    if (m_cards.at(at).id == card.id) {
        m_cards[at] = std::move(card);
        return;
    }
    removeAt(at);
    insert(at, std::move(card));
}
