#include "stats/Stats.h"

#include "stats/CalendarDay.h"
#include "stats/DayTally.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kPrefetchDistance = 64;  // cards; measured with the statistics benchmark

// Merges the days' counts (ascending) into buckets whose keys `keyOf` gives in ascending order
// for ascending days, so equal keys arrive together and the series comes out sorted.
template <class Key>
QList<CreateCardRange> bucketed(const QList<CreateCardRange>& days, Key keyOf) {
    QList<CreateCardRange> buckets;
    for (const CreateCardRange& day : days) {
        const QDate key = keyOf(day.date);
        if (buckets.isEmpty() || buckets.last().date != key) {
            buckets.append({.date = key, .count = day.count});
        } else {
            buckets.last().count += day.count;
        }
    }
    return buckets;
}

}  // namespace

Stats::Stats(QList<MetaCard> cards, QDateTime now)
    : metaCards(std::move(cards)), m_now(std::move(now)) {}

void Stats::calc() {
    const QDate today = CalendarDay::of(m_now);
    heatMapStartDate = m_now.addDays(-heatMapDays);
    // A day's midnight lies after the start moment exactly when the day is after its date.
    const QDate heatMapStartDay = CalendarDay::of(heatMapStartDate);

    DayTally created(today);
    DayTally updated(today);
    DayTally heat(today);
    QDate earliest;
    // Read through a const view: a non-const walk would detach (copy) the shared list.
    const QList<MetaCard>& all = std::as_const(metaCards);
    const qsizetype count = all.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The walk is bound by memory, not work: each card spans up to three cache lines and
        // its two relation lists live elsewhere on the heap. Fetch the cards well ahead, then,
        // once a card is at hand, the blocks of its lists, so that their sizes are in cache when
        // the walk reaches them instead of each read waiting on memory in turn.
        if (i + 2 * kPrefetchDistance < count) {
            const char* ahead = reinterpret_cast<const char*>(&all[i + 2 * kPrefetchDistance]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + sizeof(MetaCard) - 1);
        }
        if (i + kPrefetchDistance < count) {
            all[i + kPrefetchDistance].to.prefetch();
            all[i + kPrefetchDistance].references.prefetch();
        }
        const MetaCard& card = all[i];
        links += card.to.size();
        references += card.references.size();
        // An absent time is a null QDateTime, whose date is invalid and counts nowhere.
        const QDate createdDay = CalendarDay::of(*card.createdAt);
        const QDate updatedDay = CalendarDay::of(*card.updatedAt);
        if (createdDay.isValid() && (!earliest.isValid() || createdDay < earliest)) {
            earliest = createdDay;
        }
        created.add(createdDay);
        updated.add(updatedDay);
        // Only cards created inside the window light it up, on their creation day and, when
        // they were last changed on a later day, on that day too.
        if (createdDay.isValid() && createdDay > heatMapStartDay) {
            heat.add(createdDay);
            if (updatedDay > createdDay) {
                heat.add(updatedDay);
            }
        }
    }
    if (earliest.isValid() && earliest < firstCreatedDate) {
        firstCreatedDate = earliest;
    }

    // A young collection's heat map starts at its first day. With no cards (the first day still
    // lies in 2099) or only cards from the future it keeps the full window up to today.
    const QDateTime firstMidnight = firstCreatedDate.startOfDay();
    if (earliest.isValid() && firstCreatedDate <= today && heatMapStartDate < firstMidnight) {
        heatMapStartDate = firstMidnight;
    }

    usageDays = std::max<qint64>(0, CalendarDay::wholeDaysSince(firstCreatedDate, m_now));
    if (usageDays > 0) {
        createdCardsPerDay = double(cards()) / double(usageDays);
        createdLinksPerDay = double(links) / double(usageDays);
        createdReferencesPerDay = double(references) / double(usageDays);
    }

    const QList<std::pair<QDate, qint64>> createdDays = created.sortedDays();
    createdCountByDay.reserve(createdDays.size());
    createdRangesByDay.reserve(createdDays.size());
    qint64 total = 0;
    for (const auto& [day, count] : createdDays) {
        createdCountByDay.insert(day, count);
        total += count;
        createdRangesByDay.append({.date = day, .count = count, .total = total});
    }
    updatedCountByDay = updated.toHash();
    for (const auto& [day, count] : heat.sortedDays()) {
        heatMapDatasets.insert(day, int(std::min<qint64>(count, kMaxHeatLevel)));
    }

    createdRangesByWeek = bucketed(createdRangesByDay, CalendarDay::weekKey);
    createdRangesByMonth = bucketed(createdRangesByDay, CalendarDay::monthKey);
    createdRangesByYear = bucketed(createdRangesByMonth, CalendarDay::yearKey);
}

const QList<CreateCardRange>& Stats::createdRanges(CreateCardInterval interval) const {
    switch (interval) {
        case CreateCardInterval::Day:
            return createdRangesByDay;
        case CreateCardInterval::Week:
            return createdRangesByWeek;
        case CreateCardInterval::Month:
            return createdRangesByMonth;
        case CreateCardInterval::Year:
            break;
    }
    return createdRangesByYear;
}
