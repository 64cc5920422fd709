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

void CardPositions::add(const QString& id) {
    appendUtf8(m_bytes, id);
    m_ends.push_back(std::uint32_t(m_bytes.size()));
}

void CardPositions::index() {
    // At most half full, so that probes stay short.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, m_ends.size() * 2));
    m_slots.assign(capacity, -1);
    m_mask = capacity - 1;
    for (qint32 position = 0; position < qint32(m_ends.size()); ++position) {
        const std::string_view id = idAt(position);
        size_t slot = hashOf(id) & m_mask;
        while (m_slots[slot] >= 0) {
            if (idAt(m_slots[slot]) == id) {
                break;  // a repeated id: the first keeps its slot
            }
            slot = (slot + 1) & m_mask;
        }
        if (m_slots[slot] < 0) {
            m_slots[slot] = position;
        }
    }
}

std::string_view CardPositions::idAt(qint32 position) const {
    const std::uint32_t begin = position == 0 ? 0 : m_ends[size_t(position) - 1];
    return std::string_view(m_bytes).substr(begin, m_ends[size_t(position)] - begin);
}

qint32 CardPositions::find(std::string_view id) const {
    for (size_t slot = hashOf(id) & m_mask;; slot = (slot + 1) & m_mask) {
        const qint32 position = m_slots[slot];
        if (position < 0 || idAt(position) == id) {
            return position;
        }
    }
}
