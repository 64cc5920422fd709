/*
 * Maps days to grid cells and back. The constructor aligns a grid start to the first weekday on or
 * before the first day, and every position (cellRect, dayAt, the visible columns, the labels)
 * comes from that start, the pitch and the two fixed margins. A last day before the first is
 * raised to the first, so there is always at least one column.
 */
#include "stats/HeatMapLayout.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

HeatMapLayout::HeatMapLayout(QDate first, QDate last, Qt::DayOfWeek firstDayOfWeek, qreal cellSize,
                             qreal gap)
    : m_first(first),
      m_last(std::max(first, last)),
      m_firstDayOfWeek(int(firstDayOfWeek)),
      m_cell(cellSize),
      m_gap(gap) {
    // Steps back to the week's first day: with Monday first (1) and a Thursday (4) as first day,
    // (4 - 1 + 7) % 7 = 3 days back.
    m_gridStart = m_first.addDays(-((m_first.dayOfWeek() - m_firstDayOfWeek + 7) % 7));
    // E.g. 10 days from the grid start to the last day give 10 / 7 + 1 = 2 columns.
    m_columns = int(m_gridStart.daysTo(m_last) / 7) + 1;
}

qreal HeatMapLayout::width() const {
    return kWeekdayColumn + m_columns * pitch() - m_gap;
}

qreal HeatMapLayout::height() const {
    return kMonthStrip + 7 * pitch() - m_gap;
}

int HeatMapLayout::rowOf(QDate day) const {
    return (day.dayOfWeek() - m_firstDayOfWeek + 7) % 7;
}

int HeatMapLayout::columnOf(QDate day) const {
    // Rounded down, so that the days before the first column fall in the columns before it.
    const qint64 days = m_gridStart.daysTo(day);
    // Division truncates toward zero, so -1 / 7 would be 0; (-1 - 6) / 7 = -1 puts the day before
    // the grid start in column -1.
    return int(days >= 0 ? days / 7 : (days - 6) / 7);
}

QDate HeatMapLayout::columnStart(int column) const {
    return m_gridStart.addDays(qint64(column) * 7);
}

QRectF HeatMapLayout::cellRect(QDate day) const {
    return QRectF(kWeekdayColumn + columnOf(day) * pitch(), kMonthStrip + rowOf(day) * pitch(),
                  m_cell, m_cell);
}

std::optional<QDate> HeatMapLayout::dayAt(QPointF point) const {
    const qreal x = point.x() - kWeekdayColumn;
    const qreal y = point.y() - kMonthStrip;
    if (x < 0 || y < 0) {
        return std::nullopt;
    }
    const int column = int(std::floor(x / pitch()));
    const int row = int(std::floor(y / pitch()));
    if (row > 6 || x - column * pitch() >= m_cell || y - row * pitch() >= m_cell) {
        return std::nullopt;
    }
    const QDate day = columnStart(column).addDays(row);
    // The first and last columns can hold cells before the first day or after the last; those hit
    // nothing.
    if (day < m_first || day > m_last) {
        return std::nullopt;
    }
    return day;
}

int HeatMapLayout::firstVisibleColumn(qreal scrollX) const {
    return std::clamp(int(std::floor(scrollX / pitch())), 0, m_columns - 1);
}

int HeatMapLayout::lastVisibleColumn(qreal scrollX, qreal viewWidth) const {
    const qreal right = scrollX + viewWidth - kWeekdayColumn;
    // right is in the same unscrolled column coordinates as scrollX, with the weekday column taken
    // off the view width.
    return std::clamp(int(std::floor(right / pitch())), 0, m_columns - 1);
}

QList<HeatMapLayout::Label> HeatMapLayout::monthLabels(const QLocale& locale) const {
    // The column where each month starts; the first column names the month it opens in.
    QList<std::pair<int, QDate>> months;
    for (int column = 0; column < m_columns; ++column) {
        for (int row = 0; row < 7; ++row) {
            const QDate day = columnStart(column).addDays(row);
            if (day.day() == 1 && day >= m_first && day <= m_last) {
                months.append({column, day});
                break;
            }
        }
        // When column 0 holds no first of a month, the first day's own month still gets a label
        // there.
        if (column == 0 && months.isEmpty()) {
            months.append({0, QDate(m_first.year(), m_first.month(), 1)});
        }
    }
    // A month that opens the calendar in its last days leaves no room for its label.
    if (months.size() > 1 && months[1].first - months[0].first < 4) {
        months.removeFirst();
    }
    QList<Label> labels;
    for (const auto& [column, month] : months) {
        // The first label and every January name the year too.
        const QString text = labels.isEmpty() || month.month() == 1
                                 ? monthWithYear(month, locale)
                                 : locale.monthName(month.month(), QLocale::ShortFormat);
        labels.append({kWeekdayColumn + column * pitch(), month, text});
    }
    return labels;
}

QString HeatMapLayout::monthWithYear(QDate month, const QLocale& locale) {
    return locale.toString(month, locale.language() == QLocale::Chinese
                                      ? QStringLiteral("yyyy年M月")
                                      : QStringLiteral("MMM yyyy"));
}

QList<std::pair<int, QString>> HeatMapLayout::weekdayLabels(const QLocale& locale) const {
    QList<std::pair<int, QString>> labels;
    for (int row : {0, 2, 4, 6}) {
        // Turns a row into Qt's weekday number 1 … 7; with Sunday first (7), row 2 gives (7 - 1 +
        // 2) % 7 + 1 = 2, Tuesday.
        const int weekday = (m_firstDayOfWeek - 1 + row) % 7 + 1;
        labels.append({row, locale.dayName(weekday, QLocale::ShortFormat)});
    }
    return labels;
}
