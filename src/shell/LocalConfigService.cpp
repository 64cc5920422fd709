/*
 * Reads and writes the window size and the children-with-references flag in the preference store;
 * each stored window side is checked against the screen's room before it is used.
 */
#include "shell/LocalConfigService.h"

#include "shell/PreferenceStore.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {
// A stored side, or `fallback` when it is missing or no window can have it. `room` is the
// screen's (0 or less for unknown).
double validSide(std::optional<double> value, double fallback, double room) {
    // The fallback is cut to the room but kept at least kMinimumSide: a height with room 700 falls
    // back to min(800, 700) = 700, and with room 150 to max(150, 200) = 200.
    const bool bounded = room > 0;
    if (bounded) {
        fallback = std::min(fallback, std::max(room, LocalConfigService::kMinimumSide));
    }
    // NaN, infinity, a side under 200 or a side larger than the room is rejected: a stored width
    // of 1500 on a 1280-wide screen gives the fallback 400.
    if (!value || !std::isfinite(*value) || *value < LocalConfigService::kMinimumSide ||
        (bounded && *value > room)) {
        return fallback;
    }
    return *value;
}
}  // namespace

QSizeF LocalConfigService::readWindowSize(const QSizeF& available) const {
    const double width =
        validSide(m_store.getDouble(kWindowWidthKey), kDefaultWidth, available.width());
    const double height =
        validSide(m_store.getDouble(kWindowHeightKey), kDefaultHeight, available.height());
    qInfo().noquote() << "Window size, width: " + QString::number(width) +
                             " height: " + QString::number(height);
    return {width, height};
}

void LocalConfigService::writeWindowSize(const QSizeF& size) {
    m_store.setValue(kWindowWidthKey, size.width());
    m_store.setValue(kWindowHeightKey, size.height());
}

bool LocalConfigService::readListChildrenWithReferences() const {
    // A missing or non-boolean value reads as false.
    return m_store.getBool(kChildrenWithReferencesKey).value_or(false);
}

void LocalConfigService::writeListChildrenWithReferences(bool value) {
    m_store.setValue(kChildrenWithReferencesKey, value);
}
