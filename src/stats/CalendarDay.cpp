/*
 * Reduces days to the keys the charts bucket by and prints dates as ISO text. Every function works
 * on QDate values, so durations come from calendar differences rather than elapsed seconds;
 * wholeDaysSince reaches the local date through the inline `of` in the header.
 */
#include "stats/CalendarDay.h"

#include <QTime>

namespace CalendarDay {

QDate weekKey(QDate day) {
    // A Wednesday (3) maps to the Sunday three days before; a Sunday (7) maps to the Sunday a week
    // before, so it closes its week.
    return day.addDays(-day.dayOfWeek());
}

QDate monthKey(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

QDate yearKey(QDate day) {
    return QDate(day.year(), 1, 1);
}

qint64 wholeDaysSince(QDate from, const QDateTime& now) {
    // Negative when `from` lies after now's local date.
    return from.daysTo(of(now));
}

QString isoDate(QDate day) {
    if (!day.isValid()) {
        return {};
    }
    const int year = day.year();
    // The sign is a separate argument so the year can be zero-padded from its absolute value: year
    // -5 prints as "-0005".
    return QStringLiteral("%1%2-%3-%4")
        .arg(year < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(year), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString isoDateTime(const QDateTime& time) {
    if (!time.isValid()) {
        return {};
    }
    // Converted first, so both the date and the clock are local; milliseconds are dropped.
    const QDateTime local = time.toLocalTime();
    const QTime clock = local.time();
    return isoDate(local.date()) + QStringLiteral("T%1:%2:%3")
                                       .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                                       .arg(clock.minute(), 2, 10, QLatin1Char('0'))
                                       .arg(clock.second(), 2, 10, QLatin1Char('0'));
}

}  // namespace CalendarDay
