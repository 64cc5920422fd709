/*
 * Computes axis labels for the statistics charts. For time axes, timeTicks converts the
 * millisecond range to local dates, picks the smallest step from a fixed ladder that fits
 * maxLabels, aligns the first label to calendar boundaries independent of the visible start, then
 * steps forward and drops labels too near either edge. yearSlotTicks labels integer slots,
 * thinning to every n-th slot. roundScale picks a round y step and top, and valueTicks lists 0 up
 * to that top.
 */
#include "stats/AxisTicks.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace AxisTicks {

namespace {

enum class Step { Day, Month, Year };

struct Candidate {
    Step step;
    int size;  // days, months or years
};

// Ordered from finest to coarsest; the caller takes the first that fits and falls back to the
// last.
const QList<Candidate>& candidates(TimeUnit unit) {
    static const QList<Candidate> days = {
        {Step::Day, 1},   {Step::Day, 2},   {Step::Day, 7},    {Step::Day, 14},
        {Step::Month, 1}, {Step::Month, 2}, {Step::Month, 3},  {Step::Month, 6},
        {Step::Year, 1},  {Step::Year, 2},  {Step::Year, 5},   {Step::Year, 10},
        {Step::Year, 20}, {Step::Year, 50}, {Step::Year, 100}, {Step::Year, 1000}};
    static const QList<Candidate> months = {
        {Step::Month, 1}, {Step::Month, 2}, {Step::Month, 3},  {Step::Month, 6},
        {Step::Year, 1},  {Step::Year, 2},  {Step::Year, 5},   {Step::Year, 10},
        {Step::Year, 20}, {Step::Year, 50}, {Step::Year, 100}, {Step::Year, 1000}};
    // Automatic uses the day ladder, the same as Days.
    return unit == TimeUnit::Months ? months : days;
}

QDate dateOf(double ms) {
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms))).date();
}

double midnightOf(QDate day) {
    return double(day.startOfDay().toMSecsSinceEpoch());
}

// The first labelled date at or after `from` for this step: days aligned on the day number
// (weeks on Mondays), months on multiples of the step from January, years on multiples.
QDate firstAligned(QDate from, const Candidate& c) {
    switch (c.step) {
        case Step::Day: {
            if (c.size == 7 || c.size == 14) {
                // (8 - dayOfWeek) % 7 is the distance to the next Monday: a Wednesday (3) moves 5
                // days, a Monday (1) stays.
                QDate monday = from.addDays((8 - from.dayOfWeek()) % 7);
                // Only Mondays whose Julian day divided by 7 is even are kept, so fortnight labels
                // fall on the same Mondays wherever the view starts.
                if (c.size == 14 && (monday.toJulianDay() / 7) % 2 != 0) {
                    monday = monday.addDays(7);
                }
                return monday;
            }
            // Day steps land on Julian day multiples: with a step of 2, an odd Julian day moves
            // ahead by one.
            const qint64 rest = from.toJulianDay() % c.size;
            return rest == 0 ? from : from.addDays(c.size - rest);
        }
        case Step::Month: {
            QDate month(from.year(), from.month(), 1);
            if (month < from) {
                month = month.addMonths(1);
            }
            // Month steps land on months counted from January: with a step of 3, a start in
            // February moves to March and then to April, giving Jan, Apr, Jul, Oct.
            while ((month.month() - 1) % c.size != 0) {
                month = month.addMonths(1);
            }
            return month;
        }
        case Step::Year: {
            // A range starting after 1 January labels from the next year.
            int year = from.year() + ((from.month() == 1 && from.day() == 1) ? 0 : 1);
            // The double modulo keeps the remainder non-negative for years before 1 AD; with a
            // step of 5, year 17 becomes 20.
            const int rest = ((year % c.size) + c.size) % c.size;
            if (rest != 0) {
                year += c.size - rest;
            }
            return QDate(year, 1, 1);
        }
    }
    return from;
}

QDate next(QDate day, const Candidate& c) {
    switch (c.step) {
        case Step::Day:
            return day.addDays(c.size);
        case Step::Month:
            return day.addMonths(c.size);
        case Step::Year:
            return day.addYears(c.size);
    }
    return day;
}

QString labelOf(QDate day, const Candidate& c, const QLocale& locale) {
    const bool chinese = locale.language() == QLocale::Chinese;
    switch (c.step) {
        case Step::Day:
            return locale.toString(day,
                                   chinese ? QStringLiteral("M月d日") : QStringLiteral("MMM d"));
        case Step::Month:
            return locale.toString(
                day, chinese ? QStringLiteral("yyyy年M月") : QStringLiteral("MMM yyyy"));
        case Step::Year:
            return QString::number(day.year());
    }
    return {};
}

// Rough number of labels a step gives over `days` days.
double labelsOver(double days, const Candidate& c) {
    switch (c.step) {
        case Step::Day:
            return days / c.size;
        case Step::Month:
            // Months and years are counted with their average lengths, 30.44 and 365.25 days.
            return days / (30.44 * c.size);
        case Step::Year:
            return days / (365.25 * c.size);
    }
    return days;
}

}  // namespace

QList<Tick> timeTicks(double min, double max, TimeUnit unit, int maxLabels, const QLocale& locale) {
    QList<Tick> ticks;
    // An empty or reversed range, or no room for a label, gives no ticks.
    if (!(max > min) || maxLabels < 1) {
        return ticks;
    }
    const QDate first = dateOf(min);
    const QDate last = dateOf(max);
    // Both end dates count: a range within one day gives 1.
    const double days = double(first.daysTo(last)) + 1;
    const QList<Candidate>& steps = candidates(unit);
    // The search stops before the last candidate, so when nothing fits the dereference lands on
    // the coarsest step rather than past the end.
    const Candidate step = *std::find_if(steps.begin(), steps.end() - 1, [&](const Candidate& c) {
        return labelsOver(days, c) <= maxLabels;
    });
    // Labels are centred on their dates: those too near either edge would be cut off.
    const double edge = 0.3 * (max - min) / maxLabels;
    for (QDate day = firstAligned(first, step); day.isValid() && day <= last;
         day = next(day, step)) {
        const double x = midnightOf(day);
        if (x >= min + edge && x <= max - edge) {
            ticks.append({x, labelOf(day, step, locale)});
        }
        if (ticks.size() > maxLabels + 2) {
            break;  // a range far wider than any step: give up rather than crowd
        }
    }
    return ticks;
}

QList<Tick> yearSlotTicks(const QList<CreateCardRange>& years, double min, double max,
                          int maxLabels) {
    QList<Tick> ticks;
    if (years.isEmpty() || maxLabels < 1) {
        return ticks;
    }
    const int from = std::max(0, int(std::ceil(min)));
    const int to = std::min(int(years.size()) - 1, int(std::floor(max)));
    const int shown = to - from + 1;
    // This is the ceiling of shown / maxLabels: 12 slots and 5 labels give every 3rd slot.
    const int every = shown <= maxLabels ? 1 : (shown + maxLabels - 1) / maxLabels;
    for (int slot = from; slot <= to; ++slot) {
        // Labelled slots are multiples of `every` counted from 0, not from `from`, so panning
        // keeps the same slots labelled; when `to` is below `from`, nothing is labelled.
        if (slot % every == 0) {
            ticks.append({double(slot), QString::number(years[slot].date.year())});
        }
    }
    return ticks;
}

Scale roundScale(double largest, int maxSteps) {
    if (!(largest > 0)) {
        // A zero, negative or NaN largest value still gives a usable one-step axis.
        return {1, 1};
    }
    maxSteps = std::max(1, maxSteps);
    const double rough = largest / maxSteps;
    // The power of ten at or below the rough step: for largest 37 and 5 steps, rough 7.4 gives
    // power 1.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        // Continuing that case, 1, 2 and 5 times 5 all stay under 37 and 10 reaches 50, so the
        // step is 10 and the top is 40.
        if (step * maxSteps >= largest) {
            break;
        }
    }
    // A step below 1 is raised to 1: largest 3 would otherwise get 0.5.
    step = std::max(step, 1.0);  // counts are whole numbers
    return {std::ceil(largest / step) * step, step};
}

QList<Tick> valueTicks(const Scale& scale, const QLocale& locale) {
    QList<Tick> ticks;
    // Half a step of slack keeps the top tick despite rounding in the running sum: max 40 and step
    // 10 give 0, 10, 20, 30, 40.
    for (double value = 0; value <= scale.max + scale.step / 2; value += scale.step) {
        ticks.append({value, locale.toString(qint64(std::llround(value)))});
    }
    return ticks;
}

}  // namespace AxisTicks
