/*
 * Places the created-cards buckets on chart x coordinates and derives what the charts draw from
 * them. extentOf is the one place that turns a bucket into an x span, and every other function
 * here builds on it, so all of them agree on where each bucket sits. nearest expects the buckets
 * in ascending date order.
 */
#include "stats/StatsSeries.h"

#include <QDate>

#include <algorithm>

namespace StatsSeries {

namespace {

// Sizes only the default windows and zoom limits; bucket edges come from local midnights, so a day
// across a daylight-saving change is an hour longer or shorter than this.
constexpr double kDayMs = 86400000.0;

double midnightOf(QDate day) {
    return double(day.startOfDay().toMSecsSinceEpoch());
}

// Year, and any value the switch does not list, reaches the final return and steps one year.
QDate nextBucket(QDate date, CreateCardInterval interval) {
    switch (interval) {
        case CreateCardInterval::Day:
            return date.addDays(1);
        case CreateCardInterval::Week:
            return date.addDays(7);
        case CreateCardInterval::Month:
            return date.addMonths(1);
        case CreateCardInterval::Year:
            break;
    }
    return date.addYears(1);
}

}  // namespace

Extent extentOf(const QList<CreateCardRange>& ranges, qsizetype index,
                CreateCardInterval interval) {
    // Year slots are centred on the index, so index 2 spans [1.5, 2.5] and `ranges` is not read.
    // For the other intervals, `index` must be valid.
    if (interval == CreateCardInterval::Year) {
        return {index - 0.5, index + 0.5};
    }
    const QDate date = ranges[index].date;
    return {midnightOf(date), midnightOf(nextBucket(date, interval))};
}

QList<QPointF> growthLine(const QList<CreateCardRange>& days) {
    QList<QPointF> points;
    points.reserve(days.size());
    for (qsizetype i = 0; i < days.size(); ++i) {
        // Always takes daily extents, so `days` must be the per-day series. Each point sits at the
        // middle of its day, which is noon on a 24-hour day.
        points.append({extentOf(days, i, CreateCardInterval::Day).middle(), double(days[i].total)});
    }
    return points;
}

QList<QPointF> columnOutline(const QList<CreateCardRange>& ranges, CreateCardInterval interval) {
    QList<QPointF> points;
    points.reserve(ranges.size() * 4);
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const Extent extent = extentOf(ranges, i, interval);
        // A 10 % margin on each side leaves the middle 80 %. A 24-hour day gets 8640000 ms (2.4
        // hours) a side, and year slot i runs from i - 0.4 to i + 0.4.
        const double margin = (extent.end - extent.start) * 0.1;
        const double left = extent.start + margin;
        const double right = extent.end - margin;
        const double count = double(ranges[i].count);
        // Starting and ending each column at y = 0 drops the line to the axis between buckets.
        points.append({left, 0});
        points.append({left, count});
        points.append({right, count});
        points.append({right, 0});
    }
    return points;
}

qsizetype nearest(const QList<CreateCardRange>& ranges, CreateCardInterval interval, double x) {
    if (ranges.isEmpty()) {
        return -1;
    }
    // Middles ascend with the buckets: find the first at or after x, then compare with the
    // one before it.
    qsizetype low = 0;
    qsizetype high = ranges.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (extentOf(ranges, mid, interval).middle() < x) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // x lies past every middle, so the last bucket is nearest.
    if (low == ranges.size()) {
        return low - 1;
    }
    // The earlier bucket wins only when it is strictly closer. With middles 10 and 20 and x = 15,
    // the later one is returned.
    if (low > 0 && x - extentOf(ranges, low - 1, interval).middle() <
                       extentOf(ranges, low, interval).middle() - x) {
        return low - 1;
    }
    return low;
}

qint64 largestIn(const QList<CreateCardRange>& ranges, CreateCardInterval interval, double min,
                 double max, bool totals) {
    qint64 largest = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const Extent extent = extentOf(ranges, i, interval);
        // Open-ended overlap: a bucket that ends exactly at min, or starts exactly at max, is left
        // out.
        if (extent.end > min && extent.start < max) {
            largest = std::max(largest, totals ? ranges[i].total : ranges[i].count);
        }
    }
    return largest;
}

Range createdRange(const QList<CreateCardRange>& ranges, CreateCardInterval interval,
                   const QDateTime& now, int minVisibleDays) {
    if (interval == CreateCardInterval::Year) {
        // With no buckets, upper is still 0.5, so the range is one slot wide.
        const double upper = std::max<double>(ranges.size(), 1) - 0.5;
        double visibleMin = -0.5;
        if (minVisibleDays >= 0 && !ranges.isEmpty()) {
            // The first slot whose year lies within the window.
            const QDate from = now.date().addDays(-minVisibleDays);
            qsizetype slot = 0;
            // Skips the leading years that end on or before the window's first day.
            while (slot < ranges.size() && ranges[slot].date.addYears(1) <= from) {
                ++slot;
            }
            visibleMin = slot - 0.5;
        }
        // Keeping visibleMin at least one slot below upper means the opening view always holds a
        // slot, even when every year ends before the window.
        return {-0.5, upper, std::min(visibleMin, upper - 1), 1};
    }
    const double endOfToday = midnightOf(now.date().addDays(1));
    // With no limit, the view opens at the first bucket. When there are no buckets, it opens 30
    // days before the end of today.
    const double visibleMin =
        minVisibleDays >= 0
            ? double(now.addDays(-minVisibleDays).toMSecsSinceEpoch())
            : (ranges.isEmpty() ? endOfToday - 30 * kDayMs : extentOf(ranges, 0, interval).start);
    double lower = visibleMin;
    // The range always reaches the end of today, so an old or empty series still shows today.
    double upper = endOfToday;
    if (!ranges.isEmpty()) {
        lower = std::min(lower, extentOf(ranges, 0, interval).start);
        upper = std::max(upper, extentOf(ranges, ranges.size() - 1, interval).end);
    }
    // Months count as 31 days here, so the narrowest zoom is 5, 35 or 155 days, or the whole range
    // when that is shorter.
    const double bucketDays = interval == CreateCardInterval::Day    ? 1
                              : interval == CreateCardInterval::Week ? 7
                                                                     : 31;
    return {lower, upper, visibleMin, std::min(upper - lower, 5 * bucketDays * kDayMs)};
}

Range growthRange(const QList<CreateCardRange>& days, const QDateTime& now) {
    const double endOfToday = midnightOf(now.date().addDays(1));
    double lower = endOfToday - 30 * kDayMs;
    double upper = endOfToday;
    if (!days.isEmpty()) {
        lower = std::min(lower, extentOf(days, 0, CreateCardInterval::Day).start);
        upper = std::max(upper, extentOf(days, days.size() - 1, CreateCardInterval::Day).end);
    }
    // Opens on the whole range (visibleMin equals lower), which covers at least the 30 days before
    // the end of today. Zooming stops at five days.
    return {lower, upper, lower, std::min(upper - lower, 5 * kDayMs)};
}

}  // namespace StatsSeries
