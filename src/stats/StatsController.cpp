/*
 * Bridges the computed statistics to QML and Qt Charts: the constructor runs Stats::calc once, and
 * every later call reads those fixed results. The shown interval picks the created-cards series
 * (shownSeries) that the created chart, its axes, its range and its hover points use, while the
 * growth chart always uses the daily series with its running totals. Axes and series come from the
 * caller; the fill and label methods change them only when they are a QXYSeries or a
 * QCategoryAxis.
 */
#include "stats/StatsController.h"

#include "stats/AxisTicks.h"
#include "stats/CalendarDay.h"
#include "stats/StatsSeries.h"

#include <QLocale>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QXYSeries>

namespace {

// Replaces every category of the axis with the given ticks; an axis that is not a QCategoryAxis is
// left as it is.
void setTicks(QAbstractAxis* axis, const QList<AxisTicks::Tick>& ticks) {
    auto* categories = qobject_cast<QCategoryAxis*>(axis);
    if (!categories) {
        return;
    }
    // QCategoryAxis removes categories by their label text.
    for (const QString& label : categories->categoriesLabels()) {
        categories->remove(label);
    }
    for (const AxisTicks::Tick& tick : ticks) {
        // Labels must differ; a repeated text (e.g. one year's two slots) gets an invisible
        // difference.
        QString label = tick.label;
        // Each repeat adds one more zero-width space, so the third identical text gets two.
        while (categories->categoriesLabels().contains(label)) {
            label += QChar(0x200B);
        }
        categories->append(label, tick.value);
    }
}

void setPoints(QAbstractSeries* series, const QList<QPointF>& points) {
    if (auto* xy = qobject_cast<QXYSeries*>(series)) {
        // replace swaps in the whole list of points at once.
        xy->replace(points);
    }
}

QVariantMap rangeMap(const StatsSeries::Range& range) {
    return {{"lower", range.lower},
            {"upper", range.upper},
            {"visibleMin", range.visibleMin},
            {"minSpan", range.minSpan}};
}

}  // namespace

StatsController::StatsController(QList<MetaCard> cards, const QDateTime& now, QObject* parent)
    : QObject(parent), m_stats(std::move(cards), now) {
    // calc runs here, once; the other methods only read its results.
    m_stats.calc();
}

void StatsController::setInterval(Interval interval) {
    // Values outside Day … Year, which an integer from QML could carry, are ignored, and so is the
    // current interval, so intervalChanged fires only on a real change.
    if (interval == m_interval || interval < Day || interval > Year) {
        return;
    }
    m_interval = interval;
    emit intervalChanged();
}

const QList<CreateCardRange>& StatsController::shownSeries() const {
    return m_stats.createdRanges(shownInterval());
}

QString StatsController::xAxisIntervalType() const {
    return xAxisIntervalTypeOf(shownInterval());
}

// Each interval names its axis unit, except Week, which maps to "auto".
QString StatsController::xAxisIntervalTypeOf(CreateCardInterval interval) {
    switch (interval) {
        case CreateCardInterval::Day:
            return QStringLiteral("days");
        case CreateCardInterval::Week:
            return QStringLiteral("auto");
        case CreateCardInterval::Month:
            return QStringLiteral("months");
        case CreateCardInterval::Year:
            break;
    }
    return QStringLiteral("years");
}

int StatsController::xAxisMinVisibleDays() const {
    return xAxisMinVisibleDaysOf(shownInterval(), m_stats);
}

int StatsController::xAxisMinVisibleDaysOf(CreateCardInterval interval, const Stats& stats) {
    switch (interval) {
        case CreateCardInterval::Day:
            return 45;
        case CreateCardInterval::Week:
            return 365;
        case CreateCardInterval::Month:
            return 700;
        case CreateCardInterval::Year:
            break;
    }
    // With no dated cards there is no year series, and -1 is returned.
    if (stats.createdRangesByYear.isEmpty()) {
        return -1;
    }
    // The span runs from the first year bucket's 1 January to today, plus 170 days; e.g. a first
    // bucket 366 days before today gives 366 + 170 = 536, which is then clamped into the int
    // range.
    const qint64 days =
        stats.createdRangesByYear.first().date.daysTo(CalendarDay::of(stats.now())) + 170;
    return int(std::clamp<qint64>(days, 0, std::numeric_limits<int>::max()));
}

QVariantMap StatsController::dayActivity(const QString& isoDate) const {
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    // value gives 0 for a day without entries, and so for an unparsable string, whose invalid date
    // is never counted.
    const qint64 created = m_stats.createdCountByDay.value(day);
    const qint64 updated = m_stats.updatedCountByDay.value(day);
    return {{"created", created},
            {"updated", updated},
            {"date", CalendarDay::isoDate(day)},
            {"message", activityTemplate(created, updated)}};
}

// Only a template comes back; the @create, @update and @date placeholders are left for the caller
// to fill. With neither count above 0 the updated-only text is returned.
QString StatsController::activityTemplate(qint64 created, qint64 updated) {
    if (created > 0 && updated > 0) {
        return QStringLiteral("@create cards created and @update cards updated on @date");
    }
    if (created > 0) {
        return QStringLiteral("@create cards created on @date");
    }
    return QStringLiteral("@update cards updated on @date");
}

void StatsController::fillGrowth(QAbstractSeries* series) const {
    setPoints(series, StatsSeries::growthLine(m_stats.createdRangesByDay));
}

void StatsController::fillCreated(QAbstractSeries* series) const {
    setPoints(series, StatsSeries::columnOutline(shownSeries(), shownInterval()));
}

QVariantMap StatsController::growthRange() const {
    return rangeMap(StatsSeries::growthRange(m_stats.createdRangesByDay, m_stats.now()));
}

QVariantMap StatsController::createdRange() const {
    return rangeMap(StatsSeries::createdRange(shownSeries(), shownInterval(), m_stats.now(),
                                              xAxisMinVisibleDays()));
}

void StatsController::labelGrowthXAxis(QAbstractAxis* axis, double min, double max, int maxLabels,
                                       const QString& locale) const {
    setTicks(axis, AxisTicks::timeTicks(min, max, AxisTicks::TimeUnit::Automatic, maxLabels,
                                        QLocale(locale)));
}

void StatsController::labelCreatedXAxis(QAbstractAxis* axis, double min, double max, int maxLabels,
                                        const QString& locale) const {
    switch (shownInterval()) {
        case CreateCardInterval::Day:
            setTicks(axis, AxisTicks::timeTicks(min, max, AxisTicks::TimeUnit::Days, maxLabels,
                                                QLocale(locale)));
            return;
        case CreateCardInterval::Week:
            setTicks(axis, AxisTicks::timeTicks(min, max, AxisTicks::TimeUnit::Automatic, maxLabels,
                                                QLocale(locale)));
            return;
        case CreateCardInterval::Month:
            setTicks(axis, AxisTicks::timeTicks(min, max, AxisTicks::TimeUnit::Months, maxLabels,
                                                QLocale(locale)));
            return;
        case CreateCardInterval::Year:
            // Years get slot ticks built from the year series itself instead of ticks in a time
            // unit.
            setTicks(axis, AxisTicks::yearSlotTicks(shownSeries(), min, max, maxLabels));
            return;
    }
}

double StatsController::labelGrowthYAxis(QAbstractAxis* axis, double min, double max,
                                         const QString& locale) const {
    // The scale is rounded up from the largest value StatsSeries finds between min and max; its
    // top is returned to the caller.
    const AxisTicks::Scale scale = AxisTicks::roundScale(double(StatsSeries::largestIn(
        m_stats.createdRangesByDay, CreateCardInterval::Day, min, max, true)));
    setTicks(axis, AxisTicks::valueTicks(scale, QLocale(locale)));
    return scale.max;
}

double StatsController::labelCreatedYAxis(QAbstractAxis* axis, double min, double max,
                                          const QString& locale) const {
    const AxisTicks::Scale scale = AxisTicks::roundScale(
        double(StatsSeries::largestIn(shownSeries(), shownInterval(), min, max, false)));
    setTicks(axis, AxisTicks::valueTicks(scale, QLocale(locale)));
    return scale.max;
}

QVariantMap StatsController::growthPointNear(double x, const QString& locale) const {
    return pointNear(m_stats.createdRangesByDay, CreateCardInterval::Day, x, true, locale);
}

QVariantMap StatsController::createdPointNear(double x, const QString& locale) const {
    return pointNear(shownSeries(), shownInterval(), x, false, locale);
}

QVariantMap StatsController::pointNear(const QList<CreateCardRange>& ranges,
                                       CreateCardInterval interval, double x, bool totals,
                                       const QString& locale) const {
    // A negative index means there is no point near x, and an empty map comes back.
    const qsizetype index = StatsSeries::nearest(ranges, interval, x);
    if (index < 0) {
        return {};
    }
    const QLocale shown(locale);
    const CreateCardRange& range = ranges[index];
    // The growth chart shows running totals; the created chart shows each bucket's count.
    const qint64 value = totals ? range.total : range.count;
    // x is the middle of the bucket's extent, so a week, month or year point sits at the centre of
    // its span.
    return {{"x", StatsSeries::extentOf(ranges, index, interval).middle()},
            {"y", double(value)},
            {"date", mediumDate(range.date, shown)},
            {"value", shown.toString(value)}};
}

QString StatsController::mediumDate(QDate date, const QLocale& locale) {
    // Chinese locales get a year-month-day pattern; every other language gets the short month
    // name, the day and the year.
    if (locale.language() == QLocale::Chinese) {
        return locale.toString(date, QStringLiteral("yyyy年M月d日"));
    }
    return locale.toString(date, QStringLiteral("MMM d, yyyy"));
}
