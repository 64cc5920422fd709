#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QtCharts/QAbstractSeries>

class QJSEngine;
class QQmlEngine;

// What the chart types leave out of QML: an area filled with a gradient.
class ChartStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ChartStyle* create(QQmlEngine*, QJSEngine*) { return new ChartStyle; }

    // Fills an area series with a gradient running from `left` at its left edge to `right` at
    // its right edge.
    Q_INVOKABLE void setHorizontalGradient(QAbstractSeries* area, const QColor& left,
                                           const QColor& right) const;
};
