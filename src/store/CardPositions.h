#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The positions of the cards of a list by id, looked up by the UTF-8 bytes of an id as a
// statement returns them, so that the links of a whole collection can be read as pairs of
// positions without making a string per id.
class CardPositions {
public:
    // `rows`: card rows or cards, anything with an `id`.
    template <class Row>
    explicit CardPositions(const QList<Row>& rows) {
        m_ends.reserve(size_t(rows.size()));
        m_bytes.reserve(size_t(rows.size()) * 21);  // new ids are 21 ASCII characters
        for (const Row& row : rows) {
            add(row.id);
        }
        index();
    }

    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The position of the card with this id; -1 when the list has none. With repeated ids,
    // the first one counts.
    qint32 find(std::string_view id) const;

private:
    void add(const QString& id);
    void index();
    std::string_view idAt(qint32 position) const;

    std::string m_bytes;                // the ids one after another
    std::vector<std::uint32_t> m_ends;  // where each id ends in m_bytes
    std::vector<qint32> m_slots;        // open addressing; -1 is an empty slot
    size_t m_mask = 0;
};
