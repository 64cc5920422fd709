#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ids of a list of cards, in order, as UTF-8 bytes one after another.
class IdSequence {
public:
    void reserve(size_t count);
    void add(std::string_view id);
    void add(const QString& id);

    size_t size() const { return m_ends.size(); }
    std::string_view at(qint32 position) const {
        const std::uint32_t begin = position == 0 ? 0 : m_ends[size_t(position) - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[size_t(position)] - begin);
    }

private:
    std::string m_bytes;                // the ids one after another
    std::vector<std::uint32_t> m_ends;  // where each id ends in m_bytes
};

// The positions of the cards of a list by id, looked up by the UTF-8 bytes of an id as a
// statement returns them, so that the links of a whole collection can be read as pairs of
// positions without making a string per id.
class CardPositions {
public:
    // `rows`: card rows or cards, anything with an `id`.
    template <class Row>
    explicit CardPositions(const QList<Row>& rows) {
        m_ids.reserve(size_t(rows.size()));
        for (const Row& row : rows) {
            m_ids.add(row.id);
        }
        index();
    }
    // The ids as a statement returned them.
    explicit CardPositions(IdSequence ids);

    qsizetype size() const { return qsizetype(m_ids.size()); }
    // The position of the card with this id; -1 when the list has none. With repeated ids,
    // the first one counts.
    qint32 find(std::string_view id) const;

private:
    void index();

    IdSequence m_ids;
    std::vector<qint32> m_slots;  // open addressing; -1 is an empty slot
    size_t m_mask = 0;
};

// Numbers distinct ids in the order they first come (0, 1, ...), for reading links before the
// positions of their cards are known.
class IdNumbers {
public:
    qint32 numberOf(std::string_view id);
    const IdSequence& ids() const { return m_ids; }

private:
    void grow();

    IdSequence m_ids;
    std::vector<qint32> m_slots;  // open addressing; -1 is an empty slot
    size_t m_mask = 0;
};
