/*
 * Stores card ids as packed UTF-8 bytes and finds them through open-addressing hash tables with
 * linear probing, so an id read from a statement can be looked up as a byte view. CardPositions
 * builds its table once from a fixed sequence and then only answers find. IdNumbers grows its
 * table as ids arrive and gives each new id a number equal to its place in its own sequence.
 */
#include "store/CardPositions.h"

#include <bit>
#include <functional>

namespace {

size_t hashOf(std::string_view id) {
    return std::hash<std::string_view>{}(id);
}

// Ids are ASCII as a rule: those are copied byte by byte, others converted.
void appendUtf8(std::string& bytes, const QString& id) {
    for (const QChar c : id) {
        // One non-ASCII character sends the whole id through toUtf8, so no id is ever partly
        // copied byte by byte.
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = id.toUtf8();
            bytes.append(utf8.constData(), size_t(utf8.size()));
            return;
        }
    }
    for (const QChar c : id) {
        bytes.push_back(char(c.unicode()));
    }
}

}  // namespace

void IdSequence::reserve(size_t count) {
    m_ends.reserve(count);
    m_bytes.reserve(count * 21);  // new ids are 21 ASCII characters
}

void IdSequence::add(std::string_view id) {
    m_bytes.append(id);
    m_ends.push_back(std::uint32_t(m_bytes.size()));
}

void IdSequence::add(const QString& id) {
    appendUtf8(m_bytes, id);
    m_ends.push_back(std::uint32_t(m_bytes.size()));
}

CardPositions::CardPositions(IdSequence ids) : m_ids(std::move(ids)) {
    index();
}

void CardPositions::index() {
    // At most half full, so that probes stay short.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, m_ids.size() * 2));
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    for (qint32 position = 0; position < qint32(m_ids.size()); ++position) {
        const std::string_view id = m_ids.at(position);
        size_t slot = hashOf(id) & m_mask;
        while (m_slots[slot] >= 0) {
            if (m_ids.at(m_slots[slot]) == id) {
                break;  // a repeated id: the first keeps its slot
            }
            slot = (slot + 1) & m_mask;
        }
        if (m_slots[slot] < 0) {
            m_slots[slot] = position;
        }
    }
}

qint32 CardPositions::find(std::string_view id) const {
    for (size_t slot = hashOf(id) & m_mask;; slot = (slot + 1) & m_mask) {
        const qint32 position = m_slots[slot];
        // The table is at most half full, so it always has an empty slot, and an absent id ends
        // the loop with -1.
        if (position < 0 || m_ids.at(position) == id) {
            return position;
        }
    }
}

qint32 IdNumbers::numberOf(std::string_view id) {
    // Keeps the table at most half full. The first call grows it from nothing to 1024 slots; at
    // 512 ids, (512 + 1) * 2 = 1026 > 1024 doubles it to 2048.
    if ((m_ids.size() + 1) * 2 > m_slots.size()) {
        grow();
    }
    size_t slot = hashOf(id) & m_mask;
    for (; m_slots[slot] >= 0; slot = (slot + 1) & m_mask) {
        if (m_ids.at(m_slots[slot]) == id) {
            return m_slots[slot];
        }
    }
    const auto number = qint32(m_ids.size());
    m_ids.add(id);
    m_slots[slot] = number;
    return number;
}

void IdNumbers::grow() {
    const size_t capacity = std::max<size_t>(1024, m_slots.size() * 2);
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    for (qint32 number = 0; number < qint32(m_ids.size()); ++number) {
        size_t slot = hashOf(m_ids.at(number)) & m_mask;
        // Numbered ids are distinct, so reinserting only looks for a free slot and never compares
        // ids.
        while (m_slots[slot] >= 0) {
            slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = number;
    }
}
