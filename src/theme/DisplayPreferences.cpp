/*
 * Exposes card display settings to QML, reading each one through DisplaySettings from the
 * registered PreferenceStore on every access. A property changes only when the store's
 * valueChanged names its key; the connection made in watchStore turns that into the matching
 * NOTIFY signal. The save methods write through DisplaySettings and depend on that signal to
 * update bindings.
 */
#include "theme/DisplayPreferences.h"

#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "theme/DisplaySettings.h"

#include <QQmlEngine>

DisplayPreferences* DisplayPreferences::instance() {
    static DisplayPreferences* preferences = [] {
        auto* p = new DisplayPreferences;
        QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
        return p;
    }();
    // Retried on each access, so a store registered after the first call still gets connected;
    // m_watching keeps it to one connection.
    preferences->watchStore();
    return preferences;
}

DisplayPreferences* DisplayPreferences::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void DisplayPreferences::watchStore() {
    if (m_watching || !ServiceRegistry::instance().has<PreferenceStore>()) {
        return;
    }
    m_watching = true;
    connect(ServiceRegistry::instance().find<PreferenceStore>().get(),
            &PreferenceStore::valueChanged, this, [this](const QString& key) {
                // Keys other than these three are ignored.
                if (key == QLatin1String(DisplaySettings::kCardDisplayLinesKey)) {
                    emit cardDisplayLinesChanged();
                } else if (key == QLatin1String(DisplaySettings::kCardTitleLinesKey)) {
                    emit cardTitleLinesChanged();
                } else if (key == QLatin1String(DisplaySettings::kHideDuplicatedCardChildrenKey)) {
                    emit hideDuplicatedCardChildrenChanged();
                }
            });
}

namespace {

// Views may be built before a store exists (tests of single views): they show the defaults.
const PreferenceStore* registeredStore() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<PreferenceStore>() ? registry.find<PreferenceStore>().get() : nullptr;
}

}  // namespace

int DisplayPreferences::cardDisplayLines() const {
    // Without a registered store the readers return the defaults: 1 body line, 2 title lines and
    // false.
    const PreferenceStore* store = registeredStore();
    return store ? DisplaySettings::getStoredDisplayCardLines(*store)
                 : DisplaySettings::kDefaultDisplayCardLines;
}

int DisplayPreferences::cardTitleLines() const {
    const PreferenceStore* store = registeredStore();
    return store ? DisplaySettings::getStoredCardTitleLines(*store)
                 : DisplaySettings::kDefaultCardTitleLines;
}

bool DisplayPreferences::hideDuplicatedCardChildren() const {
    const PreferenceStore* store = registeredStore();
    return store && DisplaySettings::getHideDuplicatedCardChildren(*store);
}

QList<int> DisplayPreferences::cardDisplayLineOptions() const {
    return DisplaySettings::displayCardLineOptions();
}

QList<int> DisplayPreferences::cardTitleLineOptions() const {
    return DisplaySettings::cardTitleLineOptions();
}

// Unlike the readers, the save methods use DisplaySettings' registry overloads, which expect a
// registered store.
void DisplayPreferences::saveDisplayCardLine(int lines) {
    DisplaySettings::saveDisplayCardLine(lines);
}

void DisplayPreferences::saveCardTitleLines(int lines) {
    DisplaySettings::saveCardTitleLines(lines);
}

void DisplayPreferences::saveHideDuplicatedCardChildren(bool hide) {
    DisplaySettings::saveHideDuplicatedCardChildren(hide);
}
