#pragma once

#include "stats/CreateCardInterval.h"
#include "stats/CreateCardRange.h"

#include <QDateTime>
#include <QList>
#include <QPointF>

// The statistics series as the charts draw them. On the time charts x is milliseconds since
// 1970; a bucket spans from its first day's local midnight to the next bucket's (a day, a week,
// a month, a year) and is drawn as a column over the middle 80 % of that span, or, in the growth
// chart, as a point at its middle. The yearly chart puts bucket i in slot x = i instead.
namespace StatsSeries {

struct Extent {
    double start;
    double end;
    double middle() const { return (start + end) / 2; }
};

Extent extentOf(const QList<CreateCardRange>& ranges, qsizetype index, CreateCardInterval interval);

// (middle of each day, running total).
QList<QPointF> growthLine(const QList<CreateCardRange>& days);
// The outline of the columns, four points a bucket: (left, 0), (left, count), (right, count),
// (right, 0); the area under it is the columns.
QList<QPointF> columnOutline(const QList<CreateCardRange>& ranges, CreateCardInterval interval);

// The bucket whose middle is nearest to `x`; -1 for an empty series.
qsizetype nearest(const QList<CreateCardRange>& ranges, CreateCardInterval interval, double x);

// The largest count (or running total) of the buckets that reach into [min, max]; 0 if none.
qint64 largestIn(const QList<CreateCardRange>& ranges, CreateCardInterval interval, double min,
                 double max, bool totals);

struct Range {
    double lower;  // the whole range
    double upper;
    double visibleMin;  // where the view starts when the chart opens
    double minSpan;     // the narrowest zoom
};
// The x range of a created-cards chart of `interval`: the series and today, shown from
// `minVisibleDays` before `now` (the whole range when negative).
Range createdRange(const QList<CreateCardRange>& ranges, CreateCardInterval interval,
                   const QDateTime& now, int minVisibleDays);
// The x range of the growth chart: its whole series up to today, all shown.
Range growthRange(const QList<CreateCardRange>& days, const QDateTime& now);

}  // namespace StatsSeries
