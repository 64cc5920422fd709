#pragma once

#include <QtGlobal>

// Scrolling a list while a drag is held near its top or bottom edge: within `kEdge` of an edge,
// or beyond it, each step moves the content towards that edge, the farther the nearer the
// pointer is to it (at least `kMinStep`), and never past the content's ends.
struct DragAutoScroll {
    static constexpr qreal kEdge = 40;
    static constexpr qreal kMinStep = 4;

    // The step for a pointer at `y` in a view `viewHeight` tall: negative upwards, 0 for none.
    static qreal step(qreal y, qreal viewHeight);
    // The content position after one step from `contentY` for a pointer at `y` in the view; the
    // content starts at `originY` and is `contentHeight` tall.
    static qreal scrolled(qreal contentY, qreal y, qreal viewHeight, qreal originY,
                          qreal contentHeight);
};
