/*
 * Keeps a chart's visible x window inside its data bounds. Every change goes through show, which
 * orders, clamps and slides the window; zoom and pan only compute a new window from the current
 * one. set emits changed only when a value really moves.
 */
#include "stats/ChartViewport.h"

#include <algorithm>
#include <cmath>

void ChartViewport::reset(double lower, double upper, double visibleMin, double minSpan) {
    if (!(upper > lower)) {
        // A reversed or empty range widens to one unit.
        upper = lower + 1;
    }
    m_lower = lower;
    m_upper = upper;
    m_minSpan = std::clamp(minSpan, 0.0, upper - lower);
    // Bounds are announced before the window is clamped into them.
    emit boundsChanged();
    show(visibleMin, upper);
}

void ChartViewport::show(double min, double max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        return;
    }
    if (max < min) {
        std::swap(min, max);
    }
    double span = std::clamp(max - min, m_minSpan, m_upper - m_lower);
    // Reached when both ends are equal and minSpan is 0; the whole range is shown instead.
    if (span <= 0) {
        span = m_upper - m_lower;
    }
    // Keep the span, slide it inside the whole range.
    min = std::clamp(min, m_lower, m_upper - span);
    set(min, min + span);
}

void ChartViewport::zoom(double factor, double anchor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        return;
    }
    anchor = std::clamp(anchor, 0.0, 1.0);
    const double span = m_max - m_min;
    const double newSpan = std::clamp(span / factor, m_minSpan, m_upper - m_lower);
    // In [0, 100], factor 2 and anchor 0.25 keep 25 at a quarter of the width and show [12.5,
    // 62.5].
    const double at = m_min + anchor * span;
    show(at - anchor * newSpan, at - anchor * newSpan + newSpan);
}

void ChartViewport::pan(double fraction) {
    if (!std::isfinite(fraction)) {
        return;
    }
    const double shift = fraction * (m_max - m_min);
    show(m_min + shift, m_max + shift);
}

void ChartViewport::set(double min, double max) {
    if (min == m_min && max == m_max) {
        return;
    }
    m_min = min;
    m_max = max;
    emit changed();
}
