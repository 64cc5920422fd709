#pragma once

#include "model/MetaCard.h"
#include "stats/Stats.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <algorithm>

// Cards with given times, and the statistics' maps and series as short texts that a table of
// cases can spell out.
namespace StatsCards {

inline QDateTime at(QDate day, int hour = 12, int minute = 0) {
    return QDateTime(day, QTime(hour, minute));
}

inline MetaCard card(const QDateTime& created, const QDateTime& updated = {}) {
    return MetaCard{.createdAt = created, .updatedAt = updated.isValid() ? updated : created};
}

// "2024-06-14:6 2024-06-15:1", by date.
template <class Count>
QString dayMapText(const QHash<QDate, Count>& counts) {
    QList<QDate> days = counts.keys();
    std::sort(days.begin(), days.end());
    QStringList parts;
    for (const QDate& day : days) {
        parts.append(day.toString(Qt::ISODate) + ':' + QString::number(counts.value(day)));
    }
    return parts.join(' ');
}

// "2024-06-09:7 2024-06-16:1"; with totals "2024-06-09:7/7".
inline QString seriesText(const QList<CreateCardRange>& ranges, bool withTotals = false) {
    QStringList parts;
    for (const CreateCardRange& range : ranges) {
        QString part = range.date.toString(Qt::ISODate) + ':' + QString::number(range.count);
        if (withTotals) {
            part += '/' + QString::number(range.total);
        }
        parts.append(part);
    }
    return parts.join(' ');
}

}  // namespace StatsCards
