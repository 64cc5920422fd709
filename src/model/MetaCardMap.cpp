#include "model/MetaCardMap.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

MetaCardMap::MetaCardMap(QList<MetaCard> cards) : m_cards(std::move(cards)) {
    if (m_cards.isEmpty()) {
        return;
    }
    // At most half full, so that probes stay short.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, size_t(m_cards.size()) * 2));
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

const MetaCard* MetaCardMap::find(QStringView id) const {
    if (m_slots.empty()) {
        return nullptr;
    }
    for (size_t slot = qHash(id) & m_mask;; slot = (slot + 1) & m_mask) {
        const qint32 position = m_slots[slot];
        if (position < 0) {
            return nullptr;
        }
        const MetaCard& card = m_cards[position];
        if (card.id == id) {
            return &card;
        }
    }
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
