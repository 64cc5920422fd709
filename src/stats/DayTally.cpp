/*
 * Counts days in a dense array around an anchor day, with a hash for the rest. The constructor
 * sizes the array, add (inline in the header) increments a slot or falls back to addFar, and
 * sortedDays and toHash read both stores out together. Nothing is ordered while counting: order
 * comes only when sortedDays puts the sorted far days around the array.
 */
#include "stats/DayTally.h"

#include <algorithm>

namespace {

// Together the two spans give the array 16400 slots, with the anchor day at index 16000.
constexpr qint64 kDaysBefore = 16000;  // about 44 years
constexpr qint64 kDaysAfter = 400;

}  // namespace

DayTally::DayTally(QDate anchor)
    : m_first(anchor.toJulianDay() - kDaysBefore), m_counts(size_t(kDaysBefore + kDaysAfter), 0) {}

void DayTally::addFar(QDate day) {
    if (day.isValid()) {
        ++m_far[day.toJulianDay()];
    }
}

QList<std::pair<QDate, qint64>> DayTally::sortedDays() const {
    // Far days lie wholly before or wholly after the window: the earlier ones first, sorted,
    // then the window in order, then the later ones, sorted.
    QList<std::pair<QDate, qint64>> before;
    QList<std::pair<QDate, qint64>> after;
    for (auto far = m_far.cbegin(); far != m_far.cend(); ++far) {
        (far.key() < m_first ? before : after)
            .append({QDate::fromJulianDay(far.key()), far.value()});
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    QList<std::pair<QDate, qint64>> days = std::move(before);
    days.reserve(days.size() + after.size() + 2048);
    for (size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] != 0) {
            days.append({QDate::fromJulianDay(m_first + qint64(i)), m_counts[i]});
        }
    }
    days.append(after);
    return days;
}

QHash<QDate, qint64> DayTally::toHash() const {
    QHash<QDate, qint64> hash;
    const QList<std::pair<QDate, qint64>> days = sortedDays();
    hash.reserve(days.size());
    for (const auto& [day, count] : days) {
        hash.insert(day, count);
    }
    return hash;
}
