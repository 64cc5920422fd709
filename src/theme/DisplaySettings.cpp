/*
 * Reads and writes display settings in a PreferenceStore under fixed keys. Writers store their
 * argument as given, and readers check it: a line count must equal one of its options and a
 * language must equal an offered option, otherwise the default is returned. Each function has an
 * overload that dereferences the store found in the ServiceRegistry, so that overload expects a
 * store to be registered.
 */
#include "theme/DisplaySettings.h"

#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <algorithm>

namespace DisplaySettings {

namespace {

PreferenceStore& registeredStore() {
    return *ServiceRegistry::instance().find<PreferenceStore>();
}

int readOption(const PreferenceStore& store, const char* key, const QList<int>& options,
               int fallback) {
    // A missing value gives the fallback, and so does a value outside options. A stored 4 reads as
    // 4 title lines but as the default of 1 body line, because 4 is only a title option.
    const std::optional<qint64> stored = store.getInt(QLatin1String(key));
    if (!stored) {
        return fallback;
    }
    // Compared as 64-bit values, so a huge stored number cannot wrap onto an option.
    const auto found = std::find_if(options.cbegin(), options.cend(),
                                    [&](int option) { return option == *stored; });
    return found == options.cend() ? fallback : *found;
}

}  // namespace

const QList<int>& displayCardLineOptions() {
    static const QList<int> options{1, 2, 3, 5, 8, 12, 25, 50, 9999};
    return options;
}

const QList<int>& cardTitleLineOptions() {
    static const QList<int> options{1, 2, 3, 4, 5, 8, 12, 25, 9999};
    return options;
}

QString normalizedLanguage(const QString& stored) {
    // The match is exact and case-sensitive, so "english" or an empty text reads as System.
    if (stored == kLanguageChinese || stored == kLanguageEnglish) {
        return stored;
    }
    return kLanguageSystem;
}

QString getStoredLanguage(const PreferenceStore& store) {
    // A missing language becomes an empty text and so reads as System.
    return normalizedLanguage(store.getString(QLatin1String(kLanguageKey)).value_or(QString()));
}
QString getStoredLanguage() {
    return getStoredLanguage(registeredStore());
}
void saveLanguage(PreferenceStore& store, const QString& language) {
    // The text is written unchecked; normalizing happens only when it is read.
    store.setValue(QLatin1String(kLanguageKey), language);
}
void saveLanguage(const QString& language) {
    saveLanguage(registeredStore(), language);
}

int getStoredDisplayCardLines(const PreferenceStore& store) {
    return readOption(store, kCardDisplayLinesKey, displayCardLineOptions(),
                      kDefaultDisplayCardLines);
}
int getStoredDisplayCardLines() {
    return getStoredDisplayCardLines(registeredStore());
}
void saveDisplayCardLine(PreferenceStore& store, int lines) {
    // Any int is stored; a value outside the options is kept but reads back as the default.
    store.setValue(QLatin1String(kCardDisplayLinesKey), lines);
}
void saveDisplayCardLine(int lines) {
    saveDisplayCardLine(registeredStore(), lines);
}

int getStoredCardTitleLines(const PreferenceStore& store) {
    return readOption(store, kCardTitleLinesKey, cardTitleLineOptions(), kDefaultCardTitleLines);
}
int getStoredCardTitleLines() {
    return getStoredCardTitleLines(registeredStore());
}
void saveCardTitleLines(PreferenceStore& store, int lines) {
    store.setValue(QLatin1String(kCardTitleLinesKey), lines);
}
void saveCardTitleLines(int lines) {
    saveCardTitleLines(registeredStore(), lines);
}

bool getHideDuplicatedCardChildren(const PreferenceStore& store) {
    // A missing value reads as false.
    return store.getBool(QLatin1String(kHideDuplicatedCardChildrenKey)).value_or(false);
}
bool getHideDuplicatedCardChildren() {
    return getHideDuplicatedCardChildren(registeredStore());
}
void saveHideDuplicatedCardChildren(PreferenceStore& store, bool hide) {
    store.setValue(QLatin1String(kHideDuplicatedCardChildrenKey), hide);
}
void saveHideDuplicatedCardChildren(bool hide) {
    saveHideDuplicatedCardChildren(registeredStore(), hide);
}

void saveThemeMode(PreferenceStore& store, const QString& modeText) {
    // The text is stored as given; AppTheme::changeThemeMode passes the text of the parsed mode.
    store.setValue(QLatin1String(kThemeModeKey), modeText);
}
void saveThemeMode(const QString& modeText) {
    saveThemeMode(registeredStore(), modeText);
}

}  // namespace DisplaySettings
