/*
 * Turns the computed statistics into one JSON object. toJson writes the scalar fields directly,
 * hands the three per-day hashes to dayMap and the four bucket lists to series, and CalendarDay
 * writes every date.
 */
#include "stats/StatsJson.h"

#include "stats/CalendarDay.h"
#include "stats/Stats.h"

#include <QJsonArray>

namespace {

// Each value is widened to qint64, whatever integer type the hash holds. The hash's iteration
// order does not matter, because QJsonObject keeps its keys sorted.
template <class Count>
QJsonObject dayMap(const QHash<QDate, Count>& counts) {
    QJsonObject object;
    for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry) {
        object.insert(CalendarDay::isoDate(entry.key()), qint64(entry.value()));
    }
    return object;
}

// Keeps the list's order: element i of the array is bucket i.
QJsonArray series(const QList<CreateCardRange>& ranges) {
    QJsonArray array;
    for (const CreateCardRange& range : ranges) {
        array.append(QJsonObject{{"date", CalendarDay::isoDate(range.date)},
                                 {"count", range.count},
                                 {"total", range.total}});
    }
    return array;
}

}  // namespace

namespace StatsJson {

QJsonObject toJson(const Stats& stats) {
    return QJsonObject{
        {"cards", qint64(stats.cards())},
        {"firstCreatedDate", CalendarDay::isoDate(stats.firstCreatedDate)},
        {"heatMapStartDate", CalendarDay::isoDateTime(stats.heatMapStartDate)},
        {"heatMapDays", stats.heatMapDays},
        {"usageDays", stats.usageDays},
        {"links", stats.links},
        {"references", stats.references},
        {"createdCardsPerDay", stats.createdCardsPerDay},
        {"createdLinksPerDay", stats.createdLinksPerDay},
        {"createdReferencesPerDay", stats.createdReferencesPerDay},
        {"createdCountByDay", dayMap(stats.createdCountByDay)},
        {"updatedCountByDay", dayMap(stats.updatedCountByDay)},
        {"heatMapDatasets", dayMap(stats.heatMapDatasets)},
        {"createdRangesByDay", series(stats.createdRangesByDay)},
        {"createdRangesByWeek", series(stats.createdRangesByWeek)},
        {"createdRangesByMonth", series(stats.createdRangesByMonth)},
        {"createdRangesByYear", series(stats.createdRangesByYear)},
    };
}

}  // namespace StatsJson
