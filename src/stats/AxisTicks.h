#pragma once

#include "stats/CreateCardRange.h"

#include <QList>
#include <QString>

class QLocale;

// The labels of the statistics charts' axes, placed on whole calendar units so that they read
// like a calendar and do not jump while the chart is panned: x positions are milliseconds since
// 1970 of local midnights (or slot numbers for the yearly chart); y labels are round numbers.
namespace AxisTicks {

struct Tick {
    double value;
    QString label;

    friend bool operator==(const Tick&, const Tick&) = default;
};

// The calendar unit a time axis labels: days (stepping to weeks, months, years when crowded),
// any unit the room allows, or months (stepping to quarters, years when crowded).
enum class TimeUnit { Days, Automatic, Months };

// Labels between `min` and `max` (milliseconds), at most `maxLabels` of them.
QList<Tick> timeTicks(double min, double max, TimeUnit unit, int maxLabels, const QLocale& locale);

// One slot per bucket of `years` (slot i at x = i), labelled by its year; every n-th when more
// than `maxLabels` fall between `min` and `max`.
QList<Tick> yearSlotTicks(const QList<CreateCardRange>& years, double min, double max,
                          int maxLabels);

// A y range from 0 padded up to a round number (1, 2 or 5 times a power of ten per step) with
// at most `maxSteps` steps, and its labels in the locale's digits and separators.
struct Scale {
    double max;
    double step;
};
Scale roundScale(double largest, int maxSteps = 5);
QList<Tick> valueTicks(const Scale& scale, const QLocale& locale);

}  // namespace AxisTicks
