#pragma once

#include "model/Rows.h"

#include <QList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The positions of the cards of a list by id, looked up by the UTF-8 bytes of an id as a
// statement returns them, so that the links of a whole collection can be read as pairs of
// positions without making a string per id.
class CardPositions {
public:
    explicit CardPositions(const QList<MetaCardRow>& rows);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The position of the card with this id; -1 when the list has none. With repeated ids,
    // the first one counts.
    qint32 find(std::string_view id) const;

private:
    std::string_view idAt(qint32 position) const;

    std::string m_bytes;                // the ids one after another
    std::vector<std::uint32_t> m_ends;  // where each id ends in m_bytes
    std::vector<qint32> m_slots;        // open addressing; -1 is an empty slot
    size_t m_mask = 0;
};
