#pragma once

#include "stats/HeatMapLayout.h"
#include "stats/StatsController.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>

#include <optional>

// The heat map calendar: a cell a day from the statistics' heat-map start to today, in week
// columns with month and weekday labels (HeatMapLayout places them). A day with activity is
// `levelColor` at an opacity that grows with its level (1 … 6); a day without is `emptyColor`.
// Only the columns in view are painted: the item is as wide as its view and `scrollX` says how
// far the calendar is scrolled (the weekday labels stay put). A tap on a day emits `dayTapped`.
class HeatMapCalendar : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StatsController* stats READ stats WRITE setStats NOTIFY layoutChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY layoutChanged)
    Q_PROPERTY(qreal scrollX READ scrollX WRITE setScrollX NOTIFY scrollXChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal maxScrollX READ maxScrollX NOTIFY layoutChanged)
    Q_PROPERTY(QColor levelColor MEMBER m_levelColor NOTIFY lookChanged)
    Q_PROPERTY(QColor emptyColor MEMBER m_emptyColor NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY lookChanged)
    Q_PROPERTY(QColor selectionColor MEMBER m_selectionColor NOTIFY lookChanged)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY lookChanged)
    Q_PROPERTY(QString selectedDay READ selectedDay NOTIFY selectedDayChanged)
public:
    explicit HeatMapCalendar(QQuickItem* parent = nullptr);

    StatsController* stats() const { return m_stats; }
    void setStats(StatsController* stats);
    QString locale() const { return m_locale; }
    void setLocale(const QString& locale);
    qreal scrollX() const { return m_scrollX; }
    void setScrollX(qreal x);
    qreal contentWidth() const;
    qreal maxScrollX() const;
    QString selectedDay() const;

    // The day (ISO date) at a point of the item, or "" where there is none.
    Q_INVOKABLE QString dayAt(qreal x, qreal y) const;
    // Selects the day at the point and emits dayTapped for it; false where there is no day.
    Q_INVOKABLE bool tap(qreal x, qreal y);
    // The centre of a day's cell in the item, for tests and for scrolling a day into view.
    Q_INVOKABLE QPointF cellCenter(const QString& isoDate) const;

    void paint(QPainter* painter) override;

signals:
    void layoutChanged();
    void lookChanged();
    void scrollXChanged();
    void selectedDayChanged();
    void dayTapped(const QString& isoDate);

private:
    void relayout();

    QPointer<StatsController> m_stats;
    QString m_locale;
    std::optional<HeatMapLayout> m_layout;
    qreal m_scrollX = 0;
    QColor m_levelColor = QColor(0x4c, 0xaf, 0x50);
    QColor m_emptyColor = QColor(0xf5, 0xf5, 0xf5);
    QColor m_textColor = Qt::gray;
    QColor m_selectionColor = Qt::black;
    QFont m_font;
    QDate m_selected;
};
