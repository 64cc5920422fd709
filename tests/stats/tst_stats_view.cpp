/*
 * Tests the statistics screen's arithmetic without a window: the heat map's grid of days and its
 * labels, the axis ticks for times and values, the chart viewport's zoom and pan, the column and
 * growth series with the lookup of the nearest bucket, and the StatsController that turns cards
 * and a given now into series, ranges and tooltip maps. Each pure helper is called with fixed
 * dates and locales, and its result is compared with values worked out by hand. The controller
 * tests build it from cards made with the card and at helpers, then switch its interval or ask it
 * about days and points.
 */
#include "StatsCards.h"
#include "stats/AxisTicks.h"
#include "stats/ChartViewport.h"
#include "stats/HeatMapLayout.h"
#include "stats/StatsController.h"
#include "stats/StatsSeries.h"

#include <QLocale>
#include <QTest>

using namespace StatsCards;

// Lets QTest data columns hold lists of cards, as dayActivity_data does.
Q_DECLARE_METATYPE(MetaCard)

namespace {

// Milliseconds in a 24-hour day; used only to step from a midnight by fractions of a day.
constexpr double kDay = 86400000.0;

// Chart x values are milliseconds since the epoch at local midnight, so the length of a day
// follows daylight saving.
double midnight(QDate day) {
    return double(day.startOfDay().toMSecsSinceEpoch());
}

QStringList labelsOf(const QList<AxisTicks::Tick>& ticks) {
    QStringList labels;
    for (const AxisTicks::Tick& tick : ticks) {
        labels.append(tick.label);
    }
    return labels;
}

}  // namespace

// The screen's arithmetic, without a window: where the heat map's days and labels go, the
// charts' labels, zoom and series, and what the controller hands the screen.
class StatsViewTest : public QObject {
    Q_OBJECT

private slots:
    void heatMapCells_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("firstDayOfWeek");
        // Columns count the weeks touched. With weeks from Monday, the first Friday's column opens
        // 4 days earlier and the last Saturday's 5 days earlier: 1800 − 5 + 4 = 1799 days between
        // those Mondays is 257 weeks, hence 258 columns. From Sunday the shifts are 5 and 6, which
        // gives the same 1799 and 258.
        QTest::addColumn<int>("columns");
        // 2019-07-12 is a Friday, 2024-06-15 a Saturday.
        QTest::newRow("1800 days, weeks from Monday")
            << QDate(2019, 7, 12) << QDate(2024, 6, 15) << int(Qt::Monday) << 258;
        QTest::newRow("1800 days, weeks from Sunday")
            << QDate(2019, 7, 12) << QDate(2024, 6, 15) << int(Qt::Sunday) << 258;
        QTest::newRow("one day") << QDate(2024, 6, 15) << QDate(2024, 6, 15) << int(Qt::Monday)
                                 << 1;
        // The Sunday closes the first column when weeks start on Monday, so the Monday opens a
        // second.
        QTest::newRow("a Sunday then a Monday, weeks from Monday")
            << QDate(2024, 6, 16) << QDate(2024, 6, 17) << int(Qt::Monday) << 2;
        // Monday to Sunday, 224 days, is exactly 32 weeks; a 23- or 25-hour day must not shift any
        // column.
        QTest::newRow("across both daylight-saving changes")
            << QDate(2024, 3, 25) << QDate(2024, 11, 3) << int(Qt::Monday) << 32;
    }

    // Every day has its own cell, in its weekday's row, a week a column, and a point is read
    // back as the day whose cell holds it: nothing in the gaps or outside the range.
    void heatMapCells() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, firstDayOfWeek);
        QFETCH(int, columns);
        const HeatMapLayout layout(first, last, Qt::DayOfWeek(firstDayOfWeek));
        QCOMPARE(layout.columns(), columns);
        // Each column advances 21 units, and the trailing 3 are taken off because no gap follows
        // the last column; the height does the same for 7 rows.
        QCOMPARE(layout.width(), HeatMapLayout::kWeekdayColumn + columns * 21 - 3);
        QCOMPARE(layout.height(), HeatMapLayout::kMonthStrip + 7 * 21 - 3);
        // The first column begins on the week's first day, so its start lies in row 0 even when
        // the range starts mid-week.
        QCOMPARE(layout.rowOf(layout.columnStart(0)), 0);
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const QRectF cell = layout.cellRect(day);
            // Both the centre and the top-left corner must map back to the same day.
            QCOMPARE(layout.dayAt(cell.center()).value_or(QDate()), day);
            QCOMPARE(layout.dayAt(cell.topLeft()).value_or(QDate()), day);
            QVERIFY(!layout.dayAt(cell.topRight() + QPointF(1, 0)));  // the gap
            // Row is the weekday counted from the first day of the week: a Sunday (7) with weeks
            // from Monday (1) gives (7 − 1 + 7) % 7 = 6.
            QCOMPARE(layout.rowOf(day), (day.dayOfWeek() - firstDayOfWeek + 7) % 7);
            if (day > first) {
                const QDate before = day.addDays(-1);
                // The column moves on by one only when a day opens a new week in row 0.
                QCOMPARE(layout.columnOf(day),
                         layout.columnOf(before) + (layout.rowOf(day) == 0 ? 1 : 0));
            }
        }
        QCOMPARE(layout.columnOf(last), columns - 1);
        // Before the first and after the last day, and on the labels.
        QVERIFY(!layout.dayAt(layout.cellRect(first.addDays(-1)).center()));
        QVERIFY(!layout.dayAt(layout.cellRect(last.addDays(1)).center()));
        QVERIFY(!layout.dayAt(QPointF(10, 30)));  // the weekday labels
        QVERIFY(!layout.dayAt(QPointF(50, 5)));   // the month labels
    }

    // Visible columns follow a scroll offset at 21 units a column: 215 falls in column 10, a
    // negative offset clamps to the first column and a huge one to the last.
    void heatMapVisibleColumns() {
        const HeatMapLayout layout(QDate(2019, 7, 12), QDate(2024, 6, 15), Qt::Monday);
        QCOMPARE(layout.firstVisibleColumn(0), 0);
        QCOMPARE(layout.firstVisibleColumn(21 * 10 + 5), 10);
        QCOMPARE(layout.lastVisibleColumn(0, 36 + 21 * 5), 5);
        QCOMPARE(layout.lastVisibleColumn(1e9, 500), layout.columns() - 1);
        QCOMPARE(layout.firstVisibleColumn(-50), 0);
    }

    void heatMapLabels_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QStringList>("weekdays");
        QTest::newRow("en_US: weeks from Sunday")
            << "en_US" << QStringList{"Nov 2023", "Dec", "Jan 2024", "Feb", "Mar"}
            << QStringList{"Sun", "Tue", "Thu", "Sat"};
        QTest::newRow("zh_CN") << "zh_CN"
                               << QStringList{"2023年11月", "12月", "2024年1月", "2月", "3月"}
                               << QStringList{"周日", "周二", "周四", "周六"};
        // Weeks from Monday: the first column holds October's last days, too few for a label.
        QTest::newRow("fr_FR: weeks from Monday")
            << "fr_FR" << QStringList{"nov. 2023", "déc.", "janv. 2024", "févr.", "mars"}
            << QStringList{"lun.", "mer.", "ven.", "dim."};
    }

    // A label over the column of each month's first day; the first and January's name the
    // year.
    void heatMapLabels() {
        QFETCH(QString, locale);
        QFETCH(QStringList, months);
        QFETCH(QStringList, weekdays);
        const QLocale shown(locale);
        // The range runs from a Sunday at the end of October into March, so the first labelled
        // month is November, which names its year as January does.
        const HeatMapLayout layout(QDate(2023, 10, 29), QDate(2024, 3, 20), shown.firstDayOfWeek());
        const QList<HeatMapLayout::Label> labels = layout.monthLabels(shown);
        QStringList texts;
        for (const HeatMapLayout::Label& label : labels) {
            texts.append(label.text);
            QCOMPARE(label.month.day(), 1);
            // A label's x is the left edge of the cell of its month's first day.
            QCOMPARE(label.x, layout.cellRect(label.month).left());
        }
        QCOMPARE(texts, months);
        QStringList days;
        // Weekday labels go on rows 0, 2, 4 and 6, so which days are named depends on the locale's
        // first day of the week.
        for (const auto& [row, text] : layout.weekdayLabels(shown)) {
            days.append(text);
        }
        QCOMPARE(days, weekdays);
    }

    void timeTicks_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("maxLabels");
        QTest::addColumn<QStringList>("labels");
        // 2024-06-03 is a Monday.
        QTest::newRow("days, room for each")
            << QDate(2024, 6, 1) << QDate(2024, 6, 6) << int(AxisTicks::TimeUnit::Days) << 10
            << QStringList{"Jun 2", "Jun 3", "Jun 4", "Jun 5"};
        // Six weeks with at most 8 labels leaves no room for daily ticks, so they step a week at a
        // time, on Mondays.
        QTest::newRow("days, weekly on Mondays")
            << QDate(2024, 5, 1) << QDate(2024, 6, 15) << int(AxisTicks::TimeUnit::Days) << 8
            << QStringList{"May 6", "May 13", "May 20", "May 27", "Jun 3", "Jun 10"};
        // The months step by two and land on the odd months, from March on.
        QTest::newRow("months, every second from January")
            << QDate(2023, 1, 20) << QDate(2024, 1, 10) << int(AxisTicks::TimeUnit::Months) << 7
            << QStringList{"Mar 2023", "May 2023", "Jul 2023", "Sep 2023", "Nov 2023"};
        QTest::newRow("automatic, years")
            << QDate(2019, 7, 1) << QDate(2024, 6, 15) << int(AxisTicks::TimeUnit::Automatic) << 6
            << QStringList{"2020", "2021", "2022", "2023", "2024"};
        // Dates before 1970 give negative milliseconds, which must still be placed on whole years.
        QTest::newRow("before 1970")
            << QDate(1960, 2, 1) << QDate(1965, 2, 1) << int(AxisTicks::TimeUnit::Automatic) << 6
            << QStringList{"1961", "1962", "1963", "1964"};
        // Equal ends leave no room inside, so there are no ticks.
        QTest::newRow("an empty range") << QDate(2024, 6, 1) << QDate(2024, 6, 1)
                                        << int(AxisTicks::TimeUnit::Days) << 6 << QStringList{};
    }

    // Labels sit on local midnights of whole units, within the range and clear of its edges,
    // never more than asked for.
    void timeTicks() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, unit);
        QFETCH(int, maxLabels);
        QFETCH(QStringList, labels);
        // Both ends are local midnights, and the expected labels are days, months or years
        // strictly between them.
        const double min = midnight(from);
        const double max = midnight(to);
        const QList<AxisTicks::Tick> ticks = AxisTicks::timeTicks(
            min, max, AxisTicks::TimeUnit(unit), maxLabels, QLocale(QStringLiteral("en_US")));
        QCOMPARE(labelsOf(ticks), labels);
        QVERIFY(ticks.size() <= maxLabels);
        for (const AxisTicks::Tick& tick : ticks) {
            // fromMSecsSinceEpoch reads the value in local time, so 00:00 here means a local
            // midnight.
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(tick.value));
            QCOMPARE(at.time(), QTime(0, 0));
            QVERIFY(tick.value > min && tick.value < max);
        }
    }

    void timeTicksInChinese() {
        const QList<AxisTicks::Tick> ticks =
            AxisTicks::timeTicks(midnight(QDate(2024, 6, 1)), midnight(QDate(2024, 6, 4)),
                                 AxisTicks::TimeUnit::Days, 10, QLocale(QStringLiteral("zh_CN")));
        QCOMPARE(labelsOf(ticks), (QStringList{"6月2日", "6月3日"}));
    }

    // On the year chart x is a slot index, each bucket centred on its whole number: −0.5 to 3.5
    // covers all four, a limit of 2 keeps every second one, and 0.6 to 2.4 holds only slots 1 and
    // 2.
    void yearSlots() {
        const QList<CreateCardRange> years = {{QDate(2020, 1, 1), 3},
                                              {QDate(2021, 1, 1), 5},
                                              {QDate(2022, 1, 1), 1},
                                              {QDate(2023, 1, 1), 2}};
        QCOMPARE(labelsOf(AxisTicks::yearSlotTicks(years, -0.5, 3.5, 10)),
                 (QStringList{"2020", "2021", "2022", "2023"}));
        QCOMPARE(labelsOf(AxisTicks::yearSlotTicks(years, -0.5, 3.5, 2)),
                 (QStringList{"2020", "2022"}));
        QCOMPARE(labelsOf(AxisTicks::yearSlotTicks(years, 0.6, 2.4, 10)),
                 (QStringList{"2021", "2022"}));
        QVERIFY(AxisTicks::yearSlotTicks({}, -0.5, 0.5, 10).isEmpty());
    }

    // The scale reaches the largest value in at most five round steps: 7 takes steps of 2 up to 8,
    // 101 takes steps of 50 up to 150, and nothing still gets a max of 1, so the axis never has
    // zero height.
    void roundScale_data() {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::newRow("nothing") << 0.0 << 1.0 << 1.0;
        QTest::newRow("one") << 1.0 << 1.0 << 1.0;
        QTest::newRow("seven") << 7.0 << 8.0 << 2.0;
        QTest::newRow("round already") << 3000.0 << 3000.0 << 1000.0;
        QTest::newRow("just over") << 101.0 << 150.0 << 50.0;
        QTest::newRow("100k") << 100000.0 << 100000.0 << 20000.0;
    }

    void roundScale() {
        QFETCH(double, largest);
        QFETCH(double, max);
        QFETCH(double, step);
        const AxisTicks::Scale scale = AxisTicks::roundScale(largest);
        QCOMPARE(scale.max, max);
        QCOMPARE(scale.step, step);
        QVERIFY(scale.max >= largest);
        QVERIFY(scale.max / scale.step <= 5);
    }

    void valueTicksInTheLocale() {
        // Ticks run from 0 to the scale's max by its step, with the locale's digit grouping.
        QCOMPARE(labelsOf(AxisTicks::valueTicks({3000, 1000}, QLocale(QStringLiteral("en_US")))),
                 (QStringList{"0", "1,000", "2,000", "3,000"}));
        QCOMPARE(labelsOf(AxisTicks::valueTicks({2000, 1000}, QLocale(QStringLiteral("de_DE")))),
                 (QStringList{"0", "1.000", "2.000"}));
    }

    // The shown span stays inside the whole range and no narrower than the least span; zooming
    // keeps the point under the pointer in place.
    void viewport() {
        ChartViewport view;
        // reset takes the whole range, the first value shown and the least span: 0 to 1000 shown
        // from 800 shows 800 to 1000.
        view.reset(0, 1000, 800, 10);
        QCOMPARE(view.min(), 800.0);
        QCOMPARE(view.max(), 1000.0);
        // Halving the 200-wide span around its middle keeps 900 fixed: 850 to 950.
        view.zoom(2, 0.5);  // about 900
        QCOMPARE(view.min(), 850.0);
        QCOMPARE(view.max(), 950.0);
        // Anchored at fraction 0, 850 stays where it is and the span halves to 50.
        view.zoom(2, 0.0);  // the left edge stays
        QCOMPARE(view.min(), 850.0);
        QCOMPARE(view.max(), 900.0);
        view.zoom(100, 0.5);  // no narrower than 10
        QCOMPARE(view.max() - view.min(), 10.0);
        view.pan(-1000);  // to the start, keeping the span
        QCOMPARE(view.min(), 0.0);
        QCOMPARE(view.max(), 10.0);
        view.zoom(0.001, 0.5);  // no wider than everything
        QCOMPARE(view.min(), 0.0);
        QCOMPARE(view.max(), 1000.0);
        view.pan(0.5);
        QCOMPARE(view.min(), 0.0);
        // A start before the data is clamped to the range's start.
        view.reset(0, 1000, -500, 10);  // a start before the data
        QCOMPARE(view.min(), 0.0);
        // An empty range still yields a span above zero.
        view.reset(5, 5, 5, 10);  // one point
        QVERIFY(view.max() > view.min());
    }

    void columnsAndNearest() {
        // Three daily buckets with a missing day between the second and the third; each bucket
        // gives four outline points, two on the base and two on the top, so 12 in all.
        const QList<CreateCardRange> days = {
            {QDate(2024, 3, 30), 2, 2}, {QDate(2024, 3, 31), 1, 3}, {QDate(2024, 4, 2), 4, 7}};
        const QList<QPointF> outline = StatsSeries::columnOutline(days, CreateCardInterval::Day);
        QCOMPARE(outline.size(), 12);
        // The 23-hour day's column is its own 80 %, between its midnights.
        const double start = midnight(QDate(2024, 3, 31));
        const double end = midnight(QDate(2024, 4, 1));
        // Holds where local clocks go forward an hour that night.
        QCOMPARE(end - start, 23 * 3600000.0);
        QCOMPARE(outline[4], QPointF(start + (end - start) * 0.1, 0));
        QCOMPARE(outline[5], QPointF(start + (end - start) * 0.1, 1));
        QCOMPARE(outline[6], QPointF(end - (end - start) * 0.1, 1));
        // The growth line climbs through the running totals and ends at the last one, 7.
        const QList<QPointF> line = StatsSeries::growthLine(days);
        QCOMPARE(line.last().y(), 7.0);

        // A point before all data picks the first bucket and one far after picks the last; an
        // empty list gives −1.
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Day, 0), 0);
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Day, start + 1), 1);
        // In the empty day between the second and third buckets, a point 0.4 of a day in is still
        // nearer the second, and one 0.9 of a day in is nearer the third.
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Day, end + 0.4 * kDay), 1);
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Day, end + 0.9 * kDay), 2);
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Day, 1e15), 2);
        QCOMPARE(StatsSeries::nearest({}, CreateCardInterval::Day, 0), -1);
        // With years the x value is a slot index, so 1.4 lies in slot 1.
        QCOMPARE(StatsSeries::nearest(days, CreateCardInterval::Year, 1.4), 1);

        // Between the second bucket's midnights only its own count, 1, is in view; with totals
        // chosen, the largest over everything is 7.
        QCOMPARE(StatsSeries::largestIn(days, CreateCardInterval::Day, start, end, false), 1);
        QCOMPARE(StatsSeries::largestIn(days, CreateCardInterval::Day, 0, 1e15, true), 7);
    }

    // The interval table: how the x axis is labelled and how far back the chart opens.
    void intervals_data() {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<int>("minVisibleDays");
        QTest::addColumn<int>("buckets");
        // The four cards fall on four days, in three months (December, January, June) and in two
        // years, which the daily, monthly and yearly bucket counts follow.
        QTest::newRow("Day") << int(StatsController::Day) << "days" << 45 << 4;
        QTest::newRow("Week") << int(StatsController::Week) << "auto" << 365 << 3;
        QTest::newRow("Month") << int(StatsController::Month) << "months" << 700 << 3;
        // From the first yearly bucket, 2023-01-01, to 2024-06-15: 531 days, and 170 more.
        QTest::newRow("Year") << int(StatsController::Year) << "years" << 701 << 2;
    }

    void intervals() {
        QFETCH(int, interval);
        QFETCH(QString, axis);
        QFETCH(int, minVisibleDays);
        QFETCH(int, buckets);
        const QDateTime now = at(QDate(2024, 6, 15));
        StatsController controller({card(at(QDate(2023, 12, 31))), card(at(QDate(2024, 1, 1))),
                                    card(at(QDate(2024, 1, 2))), card(at(QDate(2024, 6, 10)))},
                                   now);
        controller.setInterval(StatsController::Interval(interval));
        QCOMPARE(controller.xAxisIntervalType(), axis);
        QCOMPARE(controller.xAxisMinVisibleDays(), minVisibleDays);
        QCOMPARE(controller.shownBuckets(), buckets);
        const QVariantMap range = controller.createdRange();
        // The year chart uses slot indices, so its first shown value is the first slot's left
        // edge, not a time.
        if (interval == StatsController::Year) {
            QCOMPARE(range.value("visibleMin").toDouble(), -0.5);  // every year
        } else {
            // Other intervals open minVisibleDays before now, in milliseconds, and reach at least
            // the midnight after now's day.
            QCOMPARE(range.value("visibleMin").toDouble(),
                     double(now.addDays(-minVisibleDays).toMSecsSinceEpoch()));
            QVERIFY(range.value("upper").toDouble() >= midnight(QDate(2024, 6, 16)));
        }
    }

    void intervalSwitchesBack() {
        StatsController controller({card(at(QDate(2023, 12, 31))), card(at(QDate(2024, 6, 10)))},
                                   at(QDate(2024, 6, 15)));
        // Switching to years and back must restore the same daily series and its visible span.
        const QList<CreateCardRange> daily = controller.shownSeries();
        controller.setInterval(StatsController::Year);
        QCOMPARE(controller.shownSeries(), controller.stats().createdRangesByYear);
        controller.setInterval(StatsController::Day);
        QCOMPARE(controller.shownSeries(), daily);
        QCOMPARE(controller.xAxisMinVisibleDays(), 45);
        // With no cards there is no first yearly bucket, and the year span is reported as −1.
        const StatsController empty(QList<MetaCard>{}, at(QDate(2024, 6, 15)));
        QCOMPARE(StatsController::xAxisMinVisibleDaysOf(CreateCardInterval::Year, empty.stats()),
                 -1);
    }

    void dayActivity_data() {
        // The message is a template with @create, @update and @date left in it; the counts come
        // separately, and which template is chosen depends on which counts the day has.
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("created");
        QTest::addColumn<qint64>("updated");
        const QDate day(2024, 6, 10);
        QTest::newRow("created, never edited: also counted as updated")
            << QList<MetaCard>{card(at(day)), card(at(day, 14))} << "2024-06-10"
            << "@create cards created and @update cards updated on @date" << qint64(2) << qint64(2);
        // Cards edited on later days count as updated on the day of the edit, not the 10th, so
        // only the created wording remains.
        QTest::newRow("created, edited on later days")
            << QList<MetaCard>{card(at(day), at(day.addDays(1))), card(at(day), at(day.addDays(2)))}
            << "2024-06-10"
            << "@create cards created on @date" << qint64(2) << qint64(0);
        // A day with no activity still gets a message, the updated wording, with both counts at 0.
        QTest::newRow("an empty day") << QList<MetaCard>{card(at(day))} << "2024-06-09"
                                      << "@update cards updated on @date" << qint64(0) << qint64(0);
    }

    void dayActivity() {
        QFETCH(QList<MetaCard>, cards);
        QFETCH(QString, day);
        QFETCH(QString, message);
        QFETCH(qint64, created);
        QFETCH(qint64, updated);
        const StatsController controller(cards, at(QDate(2024, 6, 15)));
        const QVariantMap activity = controller.dayActivity(day);
        QCOMPARE(activity.value("message").toString(), message);
        QCOMPARE(activity.value("created").toLongLong(), created);
        QCOMPARE(activity.value("updated").toLongLong(), updated);
        // The date comes back in the same text form it was asked for.
        QCOMPARE(activity.value("date").toString(), day);
    }

    void pointNearInTheLocale() {
        const StatsController controller(
            QList<MetaCard>{card(at(QDate(2024, 6, 10))), card(at(QDate(2024, 6, 10)))},
            at(QDate(2024, 6, 15)));
        // x 0 lies before the only bucket, so the nearest is the cards' day; the date is formatted
        // in the named locale, and the value is the total of 2 as text.
        const QVariantMap point = controller.growthPointNear(0, QStringLiteral("en_US"));
        QCOMPARE(point.value("date").toString(), "Jun 10, 2024");
        QCOMPARE(point.value("value").toString(), "2");
        QCOMPARE(controller.createdPointNear(0, QStringLiteral("zh_CN")).value("date").toString(),
                 "2024年6月10日");
        const StatsController empty(QList<MetaCard>{}, at(QDate(2024, 6, 15)));
        // Without cards there is no bucket to find, and the map is empty.
        QVERIFY(empty.growthPointNear(0, QStringLiteral("en_US")).isEmpty());
    }
};

QTEST_MAIN(StatsViewTest)
#include "tst_stats_view.moc"
