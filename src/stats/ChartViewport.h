#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The part of a chart's x range that is shown, within the whole range of its data: zoomed about a
// point (pinch, mouse wheel) and panned (drag), never beyond the whole range and never narrower
// than `minSpan`. Views bind their axis to `min` and `max`.
class ChartViewport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double lower READ lower NOTIFY boundsChanged)
    Q_PROPERTY(double upper READ upper NOTIFY boundsChanged)
    Q_PROPERTY(double min READ min NOTIFY changed)
    Q_PROPERTY(double max READ max NOTIFY changed)
public:
    explicit ChartViewport(QObject* parent = nullptr) : QObject(parent) {}

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double min() const { return m_min; }
    double max() const { return m_max; }

    // The whole range [lower, upper], showing [visibleMin, upper] clamped into it.
    Q_INVOKABLE void reset(double lower, double upper, double visibleMin, double minSpan);
    // Shows [min, max], clamped into the whole range.
    Q_INVOKABLE void show(double min, double max);
    // Scales the shown span by 1 / factor (factor > 1 zooms in) keeping the point at
    // `anchor` (0 the left edge, 1 the right edge) where it is.
    Q_INVOKABLE void zoom(double factor, double anchor = 0.5);
    // Moves the shown span right by `fraction` of its width (negative: left).
    Q_INVOKABLE void pan(double fraction);

signals:
    void boundsChanged();
    void changed();

private:
    void set(double min, double max);

    double m_lower = 0;
    double m_upper = 1;
    double m_min = 0;
    double m_max = 1;
    double m_minSpan = 0;
};
