#pragma once

#include "model/MetaCard.h"
#include "stats/CreateCardInterval.h"
#include "stats/CreateCardRange.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QtGlobal>

// A summary of a collection of cards: how long it has been in use, how many cards, parent links
// and references it holds and how many of each were made per day, how many cards were created
// per day, week, month and year with the running total, and a calendar heat map of activity over
// the last `heatMapDays` days. Build it with the cards, call `calc` once, then read the fields.
//
// Days are local calendar dates (see CalendarDay): a daylight-saving change neither shifts nor
// merges them. A card without a valid time counts in `cards`, `links` and `references` but on no
// day.
class Stats {
public:
    static constexpr int kHeatMapDays = 1800;
    static constexpr int kMaxHeatLevel = 6;

    // `now` fixes the present (for tests and reproducible output); by default the current time.
    explicit Stats(QList<MetaCard> metaCards, QDateTime now = QDateTime::currentDateTime());

    void calc();

    QList<MetaCard> metaCards;
    qsizetype cards() const { return metaCards.size(); }

    QDate firstCreatedDate = QDate(2099, 1, 1);  // earliest creation day
    QDateTime heatMapStartDate;                  // the heat map's first moment
    int heatMapDays = kHeatMapDays;
    qint64 usageDays = 0;   // whole days from firstCreatedDate to now, never negative
    qint64 links = 0;       // parent links, each counted once at the parent
    qint64 references = 0;  // cards referred to, summed over all cards
    double createdCardsPerDay = 0;
    double createdLinksPerDay = 0;
    double createdReferencesPerDay = 0;

    QHash<QDate, qint64> createdCountByDay;
    QHash<QDate, qint64> updatedCountByDay;  // by the day of each card's last update
    QHash<QDate, int> heatMapDatasets;       // day → activity level 1 … kMaxHeatLevel

    QList<CreateCardRange> createdRangesByDay;  // with the running total
    QList<CreateCardRange> createdRangesByWeek;
    QList<CreateCardRange> createdRangesByMonth;
    QList<CreateCardRange> createdRangesByYear;

    const QList<CreateCardRange>& createdRanges(CreateCardInterval interval) const;
    QDateTime now() const { return m_now; }

private:
    QDateTime m_now;
};
