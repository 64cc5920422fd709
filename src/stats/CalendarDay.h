#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Calendar arithmetic on local days. A day is the local date of a time, so a daylight-saving
// change (a 23- or 25-hour day) neither shifts nor merges days: everything here counts dates,
// never elapsed seconds.
namespace CalendarDay {

// The local date of `time` (converted to local time first when it is in another zone); an
// invalid date for an invalid or null time.
inline QDate of(const QDateTime& time) {
    if (time.timeSpec() == Qt::LocalTime) {
        return time.date();  // a local time holds its wall-clock date: no zone look-up
    }
    return time.toLocalTime().date();
}

// The key of the week holding `day`: the day minus its weekday number (Monday 1 … Sunday 7),
// so a week runs Monday to Sunday and is keyed by the Sunday before its Monday.
QDate weekKey(QDate day);
// The first day of the day's month, and 1 January of its year.
QDate monthKey(QDate day);
QDate yearKey(QDate day);

// Whole days from the midnight that starts `from` to `now`, counted on the calendar: the days
// between the two dates, since any time on `now`'s date lies at or after its midnight.
qint64 wholeDaysSince(QDate from, const QDateTime& now);

// "YYYY-MM-DD" (at least four digits of year, a minus sign before years before 1 AD), and
// "YYYY-MM-DDTHH:MM:SS" for a local time. Unlike QDate::toString these stay well formed for
// years past 9999.
QString isoDate(QDate day);
QString isoDateTime(const QDateTime& time);

}  // namespace CalendarDay
