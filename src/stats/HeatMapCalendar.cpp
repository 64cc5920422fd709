/*
 * Drives the heat map item: it builds a HeatMapLayout from the statistics and locale, keeps a
 * scroll offset clamped to the layout's width, turns taps into a selected day and paints the part
 * in view. relayout must run whenever the statistics or the locale change, since paint, dayAt and
 * cellCenter all read m_layout and give nothing while it is empty. A scroll change only repaints;
 * a layout change also clamps the offset again.
 */
#include "stats/HeatMapCalendar.h"

#include "stats/CalendarDay.h"
#include "stats/StatsController.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

HeatMapCalendar::HeatMapCalendar(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &HeatMapCalendar::lookChanged, this, [this] { update(); });
    // A new width changes maxScrollX, so the properties notified by layoutChanged are read again
    // and the old offset is clamped to the new limit.
    connect(this, &QQuickItem::widthChanged, this, [this] {
        emit layoutChanged();
        setScrollX(m_scrollX);
    });
}

void HeatMapCalendar::setStats(StatsController* stats) {
    if (stats == m_stats) {
        return;
    }
    m_stats = stats;
    relayout();
}

void HeatMapCalendar::setLocale(const QString& locale) {
    if (locale == m_locale) {
        return;
    }
    m_locale = locale;
    relayout();
}

void HeatMapCalendar::relayout() {
    m_layout.reset();
    if (m_stats) {
        const Stats& stats = m_stats->stats();
        // The layout runs from the heat map's first day to today's date, with weeks starting on
        // the locale's first weekday; the item takes the layout's height, while its width is left
        // to the view.
        m_layout.emplace(CalendarDay::of(stats.heatMapStartDate), CalendarDay::of(stats.now()),
                         QLocale(m_locale).firstDayOfWeek());
        setImplicitHeight(m_layout->height());
    }
    emit layoutChanged();
    setScrollX(m_scrollX);
    update();
}

void HeatMapCalendar::setScrollX(qreal x) {
    x = std::clamp(x, 0.0, maxScrollX());
    // qFuzzyCompare does not work when either value is 0, so 1 is added to both; an unchanged
    // offset returns without a signal or repaint.
    if (qFuzzyCompare(x + 1, m_scrollX + 1)) {
        return;
    }
    m_scrollX = x;
    emit scrollXChanged();
    update();
}

qreal HeatMapCalendar::contentWidth() const {
    return m_layout ? m_layout->width() : 0;
}

qreal HeatMapCalendar::maxScrollX() const {
    return std::max(0.0, contentWidth() - width());
}

QString HeatMapCalendar::selectedDay() const {
    return CalendarDay::isoDate(m_selected);
}

QString HeatMapCalendar::dayAt(qreal x, qreal y) const {
    // The check uses the unscrolled x: cells scroll under the weekday column and are clipped
    // there, so a point in that column never hits a day.
    if (!m_layout || x < HeatMapLayout::kWeekdayColumn) {
        return {};
    }
    // Adding the offset turns item coordinates into layout coordinates; e.g. x 50 with scrollX 100
    // asks the layout about x 150.
    const std::optional<QDate> day = m_layout->dayAt(QPointF(x + m_scrollX, y));
    return day ? CalendarDay::isoDate(*day) : QString();
}

bool HeatMapCalendar::tap(qreal x, qreal y) {
    const QString day = dayAt(x, y);
    if (day.isEmpty()) {
        return false;
    }
    m_selected = QDate::fromString(day, Qt::ISODate);
    emit selectedDayChanged();
    update();
    emit dayTapped(day);
    return true;
}

QPointF HeatMapCalendar::cellCenter(const QString& isoDate) const {
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    if (!m_layout || !day.isValid()) {
        return {};
    }
    return m_layout->cellRect(day).center() - QPointF(m_scrollX, 0);
}

void HeatMapCalendar::paint(QPainter* painter) {
    if (!m_layout || !m_stats) {
        return;
    }
    const HeatMapLayout& layout = *m_layout;
    const Stats& stats = m_stats->stats();
    const QLocale locale(m_locale);
    painter->setFont(m_font);
    const QFontMetricsF metrics(m_font);

    // Cells and month labels scroll; they are clipped off the weekday column.
    painter->save();
    painter->setClipRect(QRectF(HeatMapLayout::kWeekdayColumn, 0,
                                width() - HeatMapLayout::kWeekdayColumn, height()));
    painter->translate(-m_scrollX, 0);
    painter->setPen(m_textColor);
    // Month labels whose start is in view (one cut at the left edge gives way to the next).
    // The first one names the year, so that any part of the calendar says when it is; when that
    // longer text would run into the second label, the second one names it instead.
    QList<HeatMapLayout::Label> labels;
    for (const HeatMapLayout::Label& label : layout.monthLabels(locale)) {
        if (label.x >= m_scrollX + HeatMapLayout::kWeekdayColumn &&
            label.x <= m_scrollX + width()) {
            labels.append(label);
        }
    }
    if (!labels.isEmpty()) {
        labels[0].text = HeatMapLayout::monthWithYear(labels[0].month, locale);
        if (labels.size() > 1 &&
            metrics.horizontalAdvance(labels[0].text) + 6 > labels[1].x - labels[0].x) {
            labels.removeFirst();
            labels[0].text = HeatMapLayout::monthWithYear(labels[0].month, locale);
        }
    }
    for (const HeatMapLayout::Label& label : labels) {
        painter->drawText(QPointF(label.x, HeatMapLayout::kMonthStrip - 7), label.text);
    }
    painter->setPen(Qt::NoPen);
    const qreal radius = layout.cellSize() / 6;
    const int firstColumn = layout.firstVisibleColumn(m_scrollX);
    const int lastColumn = layout.lastVisibleColumn(m_scrollX, width());
    // Starts at the first visible column's first day, or at the layout's first day if that is
    // later, and stops after the last day or past the last visible column, so only cells in view
    // are painted.
    for (QDate day = std::max(layout.first(), layout.columnStart(firstColumn));
         day <= layout.last() && layout.columnOf(day) <= lastColumn; day = day.addDays(1)) {
        const int level = stats.heatMapDatasets.value(day);
        QColor color = m_emptyColor;
        if (level > 0) {
            color = m_levelColor;
            // Opacity grows linearly with the level: level 1 gives 0.25, level 6 (kMaxHeatLevel)
            // gives 1.0, and level 3 gives 0.25 + 0.75 × 2 / 5 = 0.55.
            color.setAlphaF(0.25 + 0.75 * (level - 1) / (Stats::kMaxHeatLevel - 1));
        }
        painter->setBrush(color);
        painter->drawRoundedRect(layout.cellRect(day), radius, radius);
    }
    if (m_selected.isValid() && m_selected >= layout.first() && m_selected <= layout.last()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_selectionColor, 2));
        painter->drawRoundedRect(layout.cellRect(m_selected).adjusted(1, 1, -1, -1), radius,
                                 radius);
    }
    painter->restore();

    // After restore the painter is neither translated nor clipped, so the weekday labels are drawn
    // at fixed places in the left column.
    painter->setPen(m_textColor);
    for (const auto& [row, text] : layout.weekdayLabels(locale)) {
        const QRectF cell(0, HeatMapLayout::kMonthStrip + row * layout.pitch(),
                          HeatMapLayout::kWeekdayColumn - 6, layout.cellSize());
        painter->drawText(cell, Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
}
