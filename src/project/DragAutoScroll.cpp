/*
 * Scrolls a list while a drag is held near its top or bottom edge. The step grows with how deep
 * the pointer is inside the edge band, never less than kMinStep, and scrolled keeps the new
 * position within the content.
 */
#include "project/DragAutoScroll.h"

#include <algorithm>

qreal DragAutoScroll::step(qreal y, qreal viewHeight) {
    if (y < kEdge) {
        return -std::max(kMinStep, kEdge - y);
    }
    if (y > viewHeight - kEdge) {
        return std::max(kMinStep, y - viewHeight + kEdge);
    }
    return 0;
}

qreal DragAutoScroll::scrolled(qreal contentY, qreal y, qreal viewHeight, qreal originY,
                               qreal contentHeight) {
    const qreal by = step(y, viewHeight);
    if (by == 0) {
        return contentY;
    }
    // When the content is shorter than the view, bottom equals originY and the position stays
    // there.
    const qreal bottom = std::max(originY, originY + contentHeight - viewHeight);
    return std::clamp(contentY + by, originY, bottom);
}
