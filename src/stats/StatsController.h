#pragma once

#include "stats/Stats.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>

// What the statistics screen shows: the statistics of the list of all cards, computed once when
// the screen opens, and the selected interval of the created-cards chart with its series. It
// also feeds the charts: their points, their axis labels and the point a tap lands on.
class StatsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The statistics screen's route makes it.")
    Q_PROPERTY(qint64 cards READ cards CONSTANT)
    Q_PROPERTY(qint64 usageDays READ usageDays CONSTANT)
    Q_PROPERTY(double cardsPerDay READ cardsPerDay CONSTANT)
    Q_PROPERTY(qint64 links READ links CONSTANT)
    Q_PROPERTY(double linksPerDay READ linksPerDay CONSTANT)
    Q_PROPERTY(qint64 references READ references CONSTANT)
    Q_PROPERTY(double referencesPerDay READ referencesPerDay CONSTANT)
    // The selected interval (Day, Week, Month, Year) and what follows from it.
    Q_PROPERTY(Interval interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(QString xAxisIntervalType READ xAxisIntervalType NOTIFY intervalChanged)
    Q_PROPERTY(int xAxisMinVisibleDays READ xAxisMinVisibleDays NOTIFY intervalChanged)
    Q_PROPERTY(int shownBuckets READ shownBuckets NOTIFY intervalChanged)
    Q_PROPERTY(int growthPoints READ growthPoints CONSTANT)
public:
    enum Interval { Day, Week, Month, Year };
    Q_ENUM(Interval)

    // The statistics of `cards` at `now`.
    explicit StatsController(QList<MetaCard> cards,
                             const QDateTime& now = QDateTime::currentDateTime(),
                             QObject* parent = nullptr);

    const Stats& stats() const { return m_stats; }

    qint64 cards() const { return m_stats.cards(); }
    qint64 usageDays() const { return m_stats.usageDays; }
    double cardsPerDay() const { return m_stats.createdCardsPerDay; }
    qint64 links() const { return m_stats.links; }
    double linksPerDay() const { return m_stats.createdLinksPerDay; }
    qint64 references() const { return m_stats.references; }
    double referencesPerDay() const { return m_stats.createdReferencesPerDay; }

    Interval interval() const { return m_interval; }
    void setInterval(Interval interval);
    const QList<CreateCardRange>& shownSeries() const;
    int shownBuckets() const { return int(shownSeries().size()); }
    int growthPoints() const { return int(m_stats.createdRangesByDay.size()); }

    // "days", "auto", "months" or "years": how the x axis of the selected interval is labelled.
    QString xAxisIntervalType() const;
    static QString xAxisIntervalTypeOf(CreateCardInterval interval);
    // Days before now that the created-cards chart shows on opening; -1 for no limit.
    int xAxisMinVisibleDays() const;
    static int xAxisMinVisibleDaysOf(CreateCardInterval interval, const Stats& stats);

    // --- Heat map

    // What a tap on the day (ISO date) shows: {created, updated, date (year-month-day),
    // message: the key of the message template}.
    Q_INVOKABLE QVariantMap dayActivity(const QString& isoDate) const;
    static QString activityTemplate(qint64 created, qint64 updated);

    // --- Charts (the view's chart types)

    // Replaces the points of an XY series: the growth line, or the outline of the selected
    // interval's columns.
    Q_INVOKABLE void fillGrowth(QAbstractSeries* series) const;
    Q_INVOKABLE void fillCreated(QAbstractSeries* series) const;
    // The x range {lower, upper, visibleMin, minSpan} of either chart.
    Q_INVOKABLE QVariantMap growthRange() const;
    Q_INVOKABLE QVariantMap createdRange() const;
    // Labels the axis (a category axis) for the shown range, in the locale.
    Q_INVOKABLE void labelGrowthXAxis(QAbstractAxis* axis, double min, double max, int maxLabels,
                                      const QString& locale) const;
    Q_INVOKABLE void labelCreatedXAxis(QAbstractAxis* axis, double min, double max, int maxLabels,
                                       const QString& locale) const;
    // Sets the y axis (a category axis) from 0 to a round number above the largest value shown
    // between min and max; returns that top.
    Q_INVOKABLE double labelGrowthYAxis(QAbstractAxis* axis, double min, double max,
                                        const QString& locale) const;
    Q_INVOKABLE double labelCreatedYAxis(QAbstractAxis* axis, double min, double max,
                                         const QString& locale) const;
    // The point nearest to x: {x, y, date (the locale's medium form), value (in the locale's
    // digits)}; empty when the series is empty.
    Q_INVOKABLE QVariantMap growthPointNear(double x, const QString& locale) const;
    Q_INVOKABLE QVariantMap createdPointNear(double x, const QString& locale) const;

    // A date in the locale's medium form: month abbreviation, day, year.
    static QString mediumDate(QDate date, const QLocale& locale);

signals:
    void intervalChanged();

private:
    CreateCardInterval shownInterval() const { return CreateCardInterval(m_interval); }
    QVariantMap pointNear(const QList<CreateCardRange>& ranges, CreateCardInterval interval,
                          double x, bool totals, const QString& locale) const;

    Stats m_stats;
    Interval m_interval = Day;
};
