/*
 * Checks what Stats computes from lists of MetaCard: the card count, usage days and per-day rates,
 * the heat map's window and capped levels, creation series by day, week, month and year with
 * running totals, and calendar handling across daylight-saving changes. Each case builds cards
 * with the StatsCards helpers, constructs Stats with a fixed now, calls calc() before reading any
 * field, and compares maps and series as short texts. The daylight-saving rows need a local zone
 * with a one-hour winter offset and a two-hour summer offset, checked once in initTestCase. A
 * seeded random case checks invariants that must hold for arbitrary, invalid or extreme times.
 */
#include "StatsCards.h"
#include "stats/CalendarDay.h"
#include "stats/Stats.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace StatsCards;

// Q_DECLARE_METATYPE lets QList<MetaCard> serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(MetaCard)

namespace {

// Saturday noon; the heat map's window then starts on 2019-07-12 at noon.
const QDateTime kNow = at(QDate(2024, 6, 15));

// The cards fall at 08:00, 08:01 and so on, one minute apart on the given day. Because the minute
// is i, a count above 59 would produce invalid times; the cases here use at most 21.
QList<MetaCard> cardsOn(QDate day, int count) {
    QList<MetaCard> cards;
    for (int i = 0; i < count; ++i) {
        cards.append(card(at(day, 8, i)));
    }
    return cards;
}

// Index strings fill both arguments; only the number of references matters to these tests.
CardLinks someLinks(int count) {
    CardLinks links;
    for (int i = 0; i < count; ++i) {
        links.append(MetaCardReference(QString::number(i), QString::number(i)));
    }
    return links;
}

// Stats yields results only after calc(), so every case goes through here. Cards are taken by
// value and moved into the Stats object.
Stats calculated(QList<MetaCard> cards, const QDateTime& now = kNow) {
    Stats stats(std::move(cards), now);
    stats.calc();
    return stats;
}

// Builds times in UTC, so that a case can hit a local date or clock hour that differs from the UTC
// one.
QDateTime utc(QDate day, int hour, int minute) {
    return QDateTime(day, QTime(hour, minute), QTimeZone::utc());
}

}  // namespace

class StatsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The daylight-saving cases need a zone that has the change (TZ is set by CTest).
        QCOMPARE(QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc(), 3600);
        // One hour in January and two in July confirm a zone with both standard and summer time.
        QCOMPARE(QDateTime(QDate(2024, 7, 15), QTime(12, 0)).offsetFromUtc(), 7200);
    }

    // With no cards, the rates come out as 0 rather than a division by zero. firstCreatedDate
    // stays at its 2099 starting value, and the window spans the full 1800 days.
    void noCards() {
        const Stats stats = calculated({});
        QCOMPARE(stats.cards(), 0);
        QCOMPARE(stats.usageDays, 0);
        QCOMPARE(stats.links, 0);
        QCOMPARE(stats.references, 0);
        QCOMPARE(stats.createdCardsPerDay, 0.0);
        QCOMPARE(stats.createdLinksPerDay, 0.0);
        QCOMPARE(stats.createdReferencesPerDay, 0.0);
        QCOMPARE(stats.firstCreatedDate, QDate(2099, 1, 1));
        // The whole window, although the first day (2099) lies after its start.
        QCOMPARE(stats.heatMapStartDate, at(QDate(2019, 7, 12)));
        QCOMPARE(stats.heatMapDays, 1800);
        QVERIFY(stats.createdCountByDay.isEmpty());
        QVERIFY(stats.updatedCountByDay.isEmpty());
        QVERIFY(stats.heatMapDatasets.isEmpty());
        for (auto interval : {CreateCardInterval::Day, CreateCardInterval::Week,
                              CreateCardInterval::Month, CreateCardInterval::Year}) {
            QVERIFY(stats.createdRanges(interval).isEmpty());
        }
    }

    // Usage days are whole calendar days from the first card's midnight to now. For example, a
    // first card on 2024-06-05 at 09:00 with now at 2024-06-15 12:00 gives 10 days, and 20 cards
    // divided by 10 gives 2.0. Cards only from today give 0 days and a rate of 0.
    void scalars_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<qint64>("usageDays");
        QTest::addColumn<double>("cardsPerDay");
        QTest::addColumn<QDate>("firstCreatedDate");

        const QDate today = kNow.date();
        QTest::newRow("all created today")
            << kNow << QList<MetaCard>{card(at(today, 0)), card(at(today, 11, 59))} << qint64(0)
            << 0.0 << today;

        // 2024-06-05 09:00: ten days and three hours before noon.
        const QList<MetaCard> twenty = QList<MetaCard>{card(kNow.addDays(-10).addSecs(-3 * 3600))} +
                                       cardsOn(today.addDays(-1), 19);
        QTest::newRow("first 10 days and 3 hours ago, 20 cards")
            << kNow << twenty << qint64(10) << 2.0 << QDate(2024, 6, 5);

        // At one in the morning the same span reaches back to the evening eleven dates before:
        // days are counted on the calendar from the first day's midnight.
        const QDateTime earlyNow = at(today, 1);
        // Now is 01:00 on 06-15, so the first card falls at 22:00 on 06-04. Midnight of 06-04 to
        // now covers 11 dates, and 22 cards divided by 11 gives 2.0.
        const QList<MetaCard> early =
            QList<MetaCard>{card(earlyNow.addDays(-10).addSecs(-3 * 3600))} +
            cardsOn(today.addDays(-1), 21);
        QTest::newRow("calendar days from the first day's midnight")
            << earlyNow << early << qint64(11) << 2.0 << QDate(2024, 6, 4);

        // The list is not sorted by time. The earliest card is on 06-11, which gives 4 days, and 4
        // cards divided by 4 gives 1.0.
        QTest::newRow("earliest card anywhere in the list")
            << kNow
            << cardsOn(today.addDays(-2), 2) + cardsOn(today.addDays(-4), 1) +
                   cardsOn(today.addDays(-3), 1)
            << qint64(4) << 1.0 << today.addDays(-4);

        // Times before the epoch are handled: from 1969-07-20 to 2024-06-15 is 20054 days, so one
        // card gives 1/20054.
        QTest::newRow("a card from before 1970")
            << kNow << QList<MetaCard>{card(at(QDate(1969, 7, 20), 20, 17))} << qint64(20054)
            << 1.0 / 20054 << QDate(1969, 7, 20);

        // The first day starts in 2099 and only moves earlier.
        QTest::newRow("cards only from the future")
            << kNow << cardsOn(QDate(2500, 1, 1), 3) << qint64(0) << 0.0 << QDate(2099, 1, 1);
    }

    // cards() counts every card given, including those without usable times.
    void scalars() {
        QFETCH(QDateTime, now);
        QFETCH(QList<MetaCard>, cards);
        QFETCH(qint64, usageDays);
        QFETCH(double, cardsPerDay);
        QFETCH(QDate, firstCreatedDate);
        const Stats stats = calculated(cards, now);
        QCOMPARE(stats.cards(), cards.size());
        QCOMPARE(stats.usageDays, usageDays);
        QCOMPARE(stats.createdCardsPerDay, cardsPerDay);
        QCOMPARE(stats.firstCreatedDate, firstCreatedDate);
    }

    // links sums only the to lists, 3 + 1 = 4, and references sums only the references lists, 1 +
    // 2 = 3. Cards created four days ago at noon give 4 usage days, so the rates are 3/4, 4/4 and
    // 3/4.
    void linksAndReferences() {
        const QDateTime created = kNow.addDays(-4);
        const QList<MetaCard> cards = {
            MetaCard{.createdAt = created, .updatedAt = created, .to = someLinks(3)},
            MetaCard{.createdAt = created, .updatedAt = created, .references = someLinks(1)},
            // Parents and backlinks are the other ends of links counted elsewhere.
            MetaCard{.createdAt = created,
                     .updatedAt = created,
                     .from = someLinks(2),
                     .references = someLinks(2),
                     .referenced = someLinks(4),
                     .to = someLinks(1)},
        };
        const Stats stats = calculated(cards);
        QCOMPARE(stats.links, 4);
        QCOMPARE(stats.references, 3);
        QCOMPARE(stats.usageDays, 4);
        QCOMPARE(stats.createdCardsPerDay, 0.75);
        QCOMPARE(stats.createdLinksPerDay, 1.0);
        QCOMPARE(stats.createdReferencesPerDay, 0.75);
    }

    // Levels add one on a card's creation date and one on its update date when that date differs;
    // a same-day edit adds nothing. Each day's level is capped at 6: seven cards give 6 while the
    // updated map keeps 7. A card whose creation midnight lies before the window's start adds
    // nothing to the levels, not even for an edit made inside the window. The updated map counts
    // every card on its update date, uncapped.
    void heatMap_data() {
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("updated");

        const QDate day(2024, 6, 10);
        QTest::newRow("seven cards on one day") << cardsOn(day, 7) << "2024-06-10:6"
                                                << "2024-06-10:7";
        QTest::newRow("five cards on one day") << cardsOn(day, 5) << "2024-06-10:5"
                                               << "2024-06-10:5";
        QTest::newRow("edited on a later day")
            << QList<MetaCard>{card(at(day), at(day.addDays(2)))} << "2024-06-10:1 2024-06-12:1"
            << "2024-06-12:1";
        QTest::newRow("edited later the same day")
            << QList<MetaCard>{card(at(day, 8), at(day, 20))} << "2024-06-10:1"
            << "2024-06-10:1";
        QTest::newRow("created 2000 days ago, edited yesterday")
            << QList<MetaCard>{card(kNow.addDays(-2000), kNow.addDays(-1))} << ""
            << "2024-06-14:1";
        // The window starts on 2019-07-12 at noon: that day's midnight lies before it.
        QTest::newRow("created on the window's first day, after its start")
            << QList<MetaCard>{card(at(QDate(2019, 7, 12), 23), at(QDate(2019, 7, 20)))} << ""
            << "2019-07-20:1";
        QTest::newRow("created on the day after")
            << QList<MetaCard>{card(at(QDate(2019, 7, 13), 0), at(QDate(2019, 7, 20)))}
            << "2019-07-13:1 2019-07-20:1"
            << "2019-07-20:1";
        // There are three creations plus four edits on 06-10, giving 7, which is capped at 6. The
        // four edited cards also put 2 on each of their creation dates.
        QTest::newRow("creations and edits add up to the cap")
            << cardsOn(day, 3) + QList<MetaCard>{card(at(QDate(2024, 6, 1)), at(day)),
                                                 card(at(QDate(2024, 6, 1)), at(day)),
                                                 card(at(QDate(2024, 6, 2)), at(day)),
                                                 card(at(QDate(2024, 6, 2)), at(day))}
            << "2024-06-01:2 2024-06-02:2 2024-06-10:6"
            << "2024-06-10:7";
    }

    // dayMapText sorts keys by date, so the comparison does not depend on QHash order.
    void heatMap() {
        QFETCH(QList<MetaCard>, cards);
        QFETCH(QString, levels);
        QFETCH(QString, updated);
        const Stats stats = calculated(cards);
        QCOMPARE(dayMapText(stats.heatMapDatasets), levels);
        QCOMPARE(dayMapText(stats.updatedCountByDay), updated);
    }

    // The start is the first card's midnight when that lies inside the window. Otherwise it is now
    // minus 1800 calendar days at now's clock time, which also applies when all cards lie in the
    // future.
    void heatMapStart_data() {
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("young collection: its first midnight")
            << cardsOn(QDate(2024, 5, 1), 1) << kNow << QDate(2024, 5, 1).startOfDay();
        QTest::newRow("older than the window")
            << cardsOn(QDate(2010, 5, 1), 1) << kNow << at(QDate(2019, 7, 12));
        QTest::newRow("cards only from the future")
            << cardsOn(QDate(2024, 6, 20), 1) << kNow << at(QDate(2019, 7, 12));
        // 1800 days of 24 hours before would be 23:30 on the 27th, which is a day too early.
        QTest::newRow("the window keeps the clock time across a change")
            << cardsOn(QDate(2010, 5, 1), 1) << at(QDate(2024, 10, 1), 0, 30)
            << at(QDate(2019, 10, 28), 0, 30);
    }

    void heatMapStart() {
        QFETCH(QList<MetaCard>, cards);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QCOMPARE(calculated(cards, now).heatMapStartDate, start);
    }

    // weekKey gives the Sunday before a date's Monday-to-Sunday week. A Sunday therefore maps to
    // the Sunday one week earlier, and 2024-01-01, a Monday, maps to 2023-12-31.
    void weekKeys_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("key");
        QTest::newRow("Monday") << QDate(2024, 6, 10) << QDate(2024, 6, 9);
        QTest::newRow("Saturday") << QDate(2024, 6, 15) << QDate(2024, 6, 9);
        QTest::newRow("Sunday ends the week before") << QDate(2024, 6, 16) << QDate(2024, 6, 9);
        QTest::newRow("next Monday") << QDate(2024, 6, 17) << QDate(2024, 6, 16);
        QTest::newRow("across the year") << QDate(2024, 1, 1) << QDate(2023, 12, 31);
        QTest::newRow("Sunday of the spring change") << QDate(2024, 3, 31) << QDate(2024, 3, 24);
    }

    void weekKeys() {
        QFETCH(QDate, day);
        QFETCH(QDate, key);
        QCOMPARE(CalendarDay::weekKey(day), key);
    }

    // Only the day series carries running totals; week, month and year totals stay 0. The extra
    // card on 06-12 makes that day 2. The week keyed 06-09 holds 06-10 to 06-16 plus the extra
    // card, 8 in all. The Sunday 2023-12-31 falls in the week keyed 2023-12-24.
    void series() {
        QList<MetaCard> cards;
        for (int i = 0; i < 8; ++i) {  // Monday 10 June to Monday 17 June, one a day
            cards.append(card(at(QDate(2024, 6, 10 + i), 9)));
        }
        cards.append(card(at(QDate(2023, 12, 31), 23, 59)));  // a Sunday
        cards.append(card(at(QDate(2024, 1, 1), 0, 0)));      // the next Monday
        cards.append(card(at(QDate(2024, 6, 12), 18)));
        const Stats stats = calculated(cards, at(QDate(2024, 6, 20)));

        QCOMPARE(seriesText(stats.createdRangesByDay, true),
                 "2023-12-31:1/1 2024-01-01:1/2 2024-06-10:1/3 2024-06-11:1/4 2024-06-12:2/6 "
                 "2024-06-13:1/7 2024-06-14:1/8 2024-06-15:1/9 2024-06-16:1/10 2024-06-17:1/11");
        QCOMPARE(seriesText(stats.createdRangesByWeek, true),
                 "2023-12-24:1/0 2023-12-31:1/0 2024-06-09:8/0 2024-06-16:1/0");
        QCOMPARE(seriesText(stats.createdRangesByMonth, true),
                 "2023-12-01:1/0 2024-01-01:1/0 2024-06-01:9/0");
        QCOMPARE(seriesText(stats.createdRangesByYear, true), "2023-01-01:1/0 2024-01-01:10/0");
        QCOMPARE(stats.createdRangesByDay.last().total, stats.cards());
        QCOMPARE(dayMapText(stats.createdCountByDay),
                 "2023-12-31:1 2024-01-01:1 2024-06-10:1 2024-06-11:1 2024-06-12:2 2024-06-13:1 "
                 "2024-06-14:1 2024-06-15:1 2024-06-16:1 2024-06-17:1");
        // createdRanges returns a reference to the member list for the interval, not a copy, which
        // the address comparison checks.
        QCOMPARE(&stats.createdRanges(CreateCardInterval::Week), &stats.createdRangesByWeek);
        QCOMPARE(&stats.createdRanges(CreateCardInterval::Year), &stats.createdRangesByYear);
    }

    // Europe/Berlin: 2024-03-31 has 23 hours (02:00 → 03:00), 2024-10-27 has 25 (03:00 → 02:00).
    void daylightSaving_data() {
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("created");
        QTest::addColumn<qint64>("usageDays");

        const QDate spring(2024, 3, 31);
        // Dates are local calendar dates: 23:30 on the 30th stays on the 30th, and midnight of
        // 04-01 opens the next date. From 03-30's midnight to 04-02 at noon is 3 usage days.
        QTest::newRow("the 23-hour day holds its own times")
            << QList<MetaCard>{card(at(spring.addDays(-1), 23, 30)),
                               card(at(spring, 0, 30)),
                               card(at(spring, 1, 59)),
                               card(at(spring, 3, 0)),
                               card(at(spring, 23, 59)),
                               card(at(spring.addDays(1), 0, 0))}
            << at(QDate(2024, 4, 2)) << "2024-03-30:1 2024-03-31:4 2024-04-01:1" << qint64(3);

        // 00:30 and 01:30 UTC are both 02:30 on the clock; 23:00 UTC is the next midnight.
        const QDate autumn(2024, 10, 27);
        // From 10-26's midnight to 10-30 at noon is 4 usage days, although 10-27 lasts 25 hours.
        QTest::newRow("the 25-hour day holds both of its repeated hours")
            << QList<MetaCard>{card(utc(autumn.addDays(-1), 21, 59)), card(utc(autumn, 0, 30)),
                               card(utc(autumn, 1, 30)), card(utc(autumn, 22, 59)),
                               card(utc(autumn, 23, 0))}
            << at(QDate(2024, 10, 30)) << "2024-10-26:1 2024-10-27:3 2024-10-28:1" << qint64(4);

        // 239.5 hours, yet the eleventh date: ten whole calendar days.
        QTest::newRow("usage days across the spring change")
            << QList<MetaCard>{card(at(QDate(2024, 3, 25), 0, 0))} << at(QDate(2024, 4, 4), 0, 30)
            << "2024-03-25:1" << qint64(10);
        // Midnight of 10-20 to 10-30 at 23:50 counts 10 calendar days, despite the extra hour on
        // 10-27.
        QTest::newRow("usage days across the autumn change")
            << QList<MetaCard>{card(at(QDate(2024, 10, 20), 23, 30))}
            << at(QDate(2024, 10, 30), 23, 50) << "2024-10-20:1" << qint64(10);
        // 22:30 UTC on 06-09 is 00:30 local summer time on 06-10. Counting from that midnight to
        // 06-15 gives 5 days.
        QTest::newRow("a time in UTC counts on its local date")
            << QList<MetaCard>{card(utc(QDate(2024, 6, 9), 22, 30))} << kNow << "2024-06-10:1"
            << qint64(5);
    }

    void daylightSaving() {
        QFETCH(QList<MetaCard>, cards);
        QFETCH(QDateTime, now);
        QFETCH(QString, created);
        QFETCH(qint64, usageDays);
        const Stats stats = calculated(cards, now);
        QCOMPARE(dayMapText(stats.createdCountByDay), created);
        QCOMPARE(stats.usageDays, usageDays);
    }

    // Whatever the times, counts are positive, series are sorted and add up to the cards that
    // have a time, and levels stay within 1 … 6.
    void consistentOnAnyInput_data() {
        // dated holds the number of cards with a valid creation time, which is what every day
        // count and series must add up to.
        QTest::addColumn<QList<MetaCard>>("cards");
        QTest::addColumn<qsizetype>("dated");

        // The fixed seed makes the random cards the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(7);
        QList<MetaCard> years;
        const qint64 nowSeconds = kNow.toSecsSinceEpoch();
        for (int i = 0; i < 3000; ++i) {
            // Creation times fall within the last five years. Each update time lies between the
            // creation time and now.
            const qint64 created = nowSeconds - qint64(random.bounded(5 * 365 * 86400));
            const qint64 updated = created + qint64(random.bounded(double(nowSeconds - created)));
            years.append(card(QDateTime::fromSecsSinceEpoch(created),
                              QDateTime::fromSecsSinceEpoch(updated)));
        }
        QTest::newRow("five years of cards") << years << years.size();

        // All 500 cards fall on one day three days back, which gives a single very large count and
        // exercises the level cap.
        const QDateTime second = kNow.addSecs(-3 * 86400 - 17);
        QList<MetaCard> same;
        for (int i = 0; i < 500; ++i) {
            same.append(card(second));
        }
        QTest::newRow("every card at the same second") << same << same.size();

        const QList<MetaCard> odd = {
            card(at(QDate(1900, 1, 1)), at(QDate(2050, 1, 1))),
            card(QDateTime::fromSecsSinceEpoch(-1), QDateTime::fromSecsSinceEpoch(0)),
            card(at(QDate(2500, 5, 5)), at(QDate(1950, 5, 5))),  // edited before it was made
            card(at(QDate(30000, 1, 1)), at(QDate(30000, 1, 2))),
            card(at(QDate(-200, 3, 1)), kNow),
            card(kNow.addSecs(3600), kNow.addDays(400)),
            MetaCard{},                      // never stored: no times
            MetaCard{.updatedAt = kNow},     // half a record
            card(QDateTime(), QDateTime()),  // invalid times
        };
        // Six of the nine have a valid creation time, including those from years -200, 1900, 2500
        // and 30000. The three with an invalid creation time are not counted.
        QTest::newRow("times far off, before 1970, or missing") << odd << qsizetype(6);
        QTest::newRow("mixed") << years + odd + same << years.size() + 6 + same.size();
    }

    // Rates must be finite and non-negative, and the window must start within 1800 days before
    // now. Day counts must be positive and sum to dated, and levels must stay between 1 and 6.
    // Every series must have strictly increasing valid dates, positive counts and a sum equal to
    // dated. The day series' totals must be running sums matching createdCountByDay, weeks must be
    // keyed on a Sunday (dayOfWeek 7), months on day 1, and years on 1 January.
    void consistentOnAnyInput() {
        QFETCH(QList<MetaCard>, cards);
        QFETCH(qsizetype, dated);
        const Stats stats = calculated(cards);
        QCOMPARE(stats.cards(), cards.size());
        QVERIFY(stats.usageDays >= 0);
        for (double rate :
             {stats.createdCardsPerDay, stats.createdLinksPerDay, stats.createdReferencesPerDay}) {
            QVERIFY(std::isfinite(rate) && rate >= 0);
        }
        QVERIFY(stats.heatMapStartDate.isValid() && stats.heatMapStartDate <= kNow);
        QVERIFY(stats.heatMapStartDate >= kNow.addDays(-1800));

        qint64 sum = 0;
        for (qint64 count : stats.createdCountByDay) {
            QVERIFY(count > 0);
            sum += count;
        }
        QCOMPARE(sum, dated);
        for (qint64 count : stats.updatedCountByDay) {
            QVERIFY(count > 0);
        }
        for (int level : stats.heatMapDatasets) {
            QVERIFY(level >= 1 && level <= 6);
        }

        for (auto interval : {CreateCardInterval::Day, CreateCardInterval::Week,
                              CreateCardInterval::Month, CreateCardInterval::Year}) {
            const QList<CreateCardRange>& ranges = stats.createdRanges(interval);
            qint64 seriesSum = 0;
            for (qsizetype i = 0; i < ranges.size(); ++i) {
                const CreateCardRange& range = ranges[i];
                QVERIFY(range.date.isValid());
                QVERIFY(range.count > 0);
                QVERIFY(i == 0 || ranges[i - 1].date < range.date);
                seriesSum += range.count;
                switch (interval) {
                    case CreateCardInterval::Day:
                        QCOMPARE(range.total, seriesSum);
                        QCOMPARE(stats.createdCountByDay.value(range.date), range.count);
                        break;
                    case CreateCardInterval::Week:
                        QCOMPARE(range.date.dayOfWeek(), 7);
                        break;
                    case CreateCardInterval::Month:
                        QCOMPARE(range.date.day(), 1);
                        break;
                    case CreateCardInterval::Year:
                        QCOMPARE(range.date.dayOfYear(), 1);
                        break;
                }
            }
            QCOMPARE(seriesSum, dated);
        }
    }
};

// QTEST_GUILESS_MAIN runs all private slots of StatsTest under a QCoreApplication.
QTEST_GUILESS_MAIN(StatsTest)
#include "tst_stats.moc"
