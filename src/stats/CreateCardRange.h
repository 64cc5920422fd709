#pragma once

#include <QDate>
#include <QtGlobal>

// One bar or point of a created-cards series: the bucket's first day (the day itself, the week
// key, the first of the month or 1 January), the cards created in it, and, in the daily series
// only, the running total of cards created up to and including that day (0 elsewhere).
struct CreateCardRange {
    QDate date;
    qint64 count = 0;
    qint64 total = 0;

    friend bool operator==(const CreateCardRange&, const CreateCardRange&) = default;
};
