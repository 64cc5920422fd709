#include "shell/LocalConfigService.h"

#include "shell/PreferenceStore.h"

#include <QDebug>

#include <cmath>

namespace {
double validSide(std::optional<double> value, double fallback) {
    if (!value || !std::isfinite(*value) || *value <= 0) {
        return fallback;
    }
    return *value;
}
}  // namespace

QSizeF LocalConfigService::readWindowSize() const {
    const double width = validSide(m_store.getDouble(kWindowWidthKey), kDefaultWidth);
    const double height = validSide(m_store.getDouble(kWindowHeightKey), kDefaultHeight);
    qInfo().noquote() << "Window size, width: " + QString::number(width) +
                             " height: " + QString::number(height);
    return {width, height};
}

void LocalConfigService::writeWindowSize(const QSizeF& size) {
    m_store.setValue(kWindowWidthKey, size.width());
    m_store.setValue(kWindowHeightKey, size.height());
}

bool LocalConfigService::listCardChildrenWithReferences() const {
    return m_store.getBool(kChildrenWithReferencesKey).value_or(false);
}

void LocalConfigService::setListCardChildrenWithReferences(bool value) {
    m_store.setValue(kChildrenWithReferencesKey, value);
}
