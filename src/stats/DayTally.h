#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QtGlobal>

#include <utility>
#include <vector>

// Counts per calendar day; invalid dates are not counted. Days within a long window around an
// anchor day (about 44 years before it and one after) are counted in a plain array indexed by day;
// the rare day outside it (a clock far off, a time read from a damaged file) goes to a hash. Adding
// is then an array increment for every real collection, and the days come out in order without
// sorting the bulk.
class DayTally {
public:
    explicit DayTally(QDate anchor);

    void add(QDate day) {
        // Unsigned, so that a day before the window (or the invalid date's minimal day
        // number) wraps to a large index instead of overflowing.
        const quint64 index = quint64(day.toJulianDay()) - quint64(m_first);
        if (index < m_counts.size()) {
            ++m_counts[size_t(index)];
        } else {
            addFar(day);
        }
    }

    // The days counted at least once with their counts, by date ascending.
    QList<std::pair<QDate, qint64>> sortedDays() const;
    QHash<QDate, qint64> toHash() const;

private:
    void addFar(QDate day);

    qint64 m_first;  // Julian day of m_counts[0]
    std::vector<qint32> m_counts;
    QHash<qint64, qint64> m_far;
};
