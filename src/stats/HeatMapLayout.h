#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QLocale;

// Where the heat map's days go: a calendar of week columns (oldest at the left) and seven
// weekday rows starting on the locale's first day of the week, with a strip of month labels
// above and a column of weekday labels at the left. Positions are in the calendar's own
// coordinates, before any horizontal scrolling; the weekday labels stay at the left edge.
class HeatMapLayout {
public:
    struct Label {
        qreal x;  // left edge, in calendar coordinates
        QDate month;
        QString text;
    };

    // Days from `first` to `last` (both included), cells of `cellSize` with `gap` between.
    HeatMapLayout(QDate first, QDate last, Qt::DayOfWeek firstDayOfWeek, qreal cellSize = 18,
                  qreal gap = 3);

    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    qreal cellSize() const { return m_cell; }
    qreal pitch() const { return m_cell + m_gap; }

    // Room above the cells (month labels) and at the left (weekday labels).
    static constexpr qreal kMonthStrip = 22;
    static constexpr qreal kWeekdayColumn = 36;

    int columns() const { return m_columns; }
    qreal width() const;   // weekday column and every week column
    qreal height() const;  // month strip and seven rows

    int rowOf(QDate day) const;           // 0 … 6 from the first day of the week
    int columnOf(QDate day) const;        // week column
    QDate columnStart(int column) const;  // the first day of the column's week
    QRectF cellRect(QDate day) const;
    // The day whose cell holds `point`; nothing in a gap, outside the range or on a label.
    std::optional<QDate> dayAt(QPointF point) const;

    // The first column shown when the view is scrolled by `scrollX`, and the last one partly
    // visible in a view of `viewWidth`.
    int firstVisibleColumn(qreal scrollX) const;
    int lastVisibleColumn(qreal scrollX, qreal viewWidth) const;

    // A label above the column that holds the first day of each month (the month's short name;
    // January and the calendar's first column name the year too); and the short names of the
    // weekdays for rows 0, 2, 4 and 6.
    QList<Label> monthLabels(const QLocale& locale) const;
    // A month with its year ("Jun 2024", "2024年6月"), for the first label in view.
    static QString monthWithYear(QDate month, const QLocale& locale);
    QList<std::pair<int, QString>> weekdayLabels(const QLocale& locale) const;

private:
    QDate m_first;
    QDate m_last;
    QDate m_gridStart;  // the first day of the first column's week
    int m_firstDayOfWeek;
    qreal m_cell;
    qreal m_gap;
    int m_columns;
};
