/*
 * Gives QML an area series fill that runs horizontally from one colour to another.
 */
#include "stats/ChartStyle.h"

#include <QLinearGradient>
#include <QtCharts/QAreaSeries>

void ChartStyle::setHorizontalGradient(QAbstractSeries* area, const QColor& left,
                                       const QColor& right) const {
    auto* series = qobject_cast<QAreaSeries*>(area);
    // Any series other than an area series is left as it is.
    if (!series) {
        return;
    }
    QLinearGradient gradient(0, 0, 1, 0);
    // Coordinates are relative to the area's own bounding box, so 0 to 1 spans its full width
    // whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    series->setBrush(gradient);
}
