/*
 * Supplies the light and dark colour sets and the conversions around the stored theme mode. theme
 * fills a ThemeData from one of two fixed colour sets and derives the chip tint from whichever
 * primary was chosen. userThemeMode reads the mode text from a PreferenceStore, strToThemeMode
 * turns it into a mode and isDark turns a mode plus the system brightness into a dark flag.
 * statusBarContentByMode picks the status-bar content from the brightness that is about to show.
 */
#include "theme/ThemeService.h"

#include "shell/PreferenceStore.h"
#include "theme/DisplaySettings.h"

namespace ThemeService {

ThemeData theme(bool dark) {
    ThemeData t;
    t.dark = dark;
    t.fontFamily = kFontFamily;
    if (dark) {
        t.primary = QColor(0x21, 0x21, 0x21);
        t.accent = QColor(0x64, 0xFF, 0xDA);
        t.barColor = QColor(0x21, 0x21, 0x21);
        t.background = QColor(0x30, 0x30, 0x30);
        t.cardColor = QColor(0x42, 0x42, 0x42);
        t.textColor = QColor(255, 255, 255);
        t.secondaryText = QColor(255, 255, 255, 179);  // white at 70 %
        t.divider = QColor(255, 255, 255, 31);
        t.error = QColor(0xEF, 0x9A, 0x9A);  // red 200
        t.chipText = t.accent;
    } else {
        t.primary = QColor(0x4C, 0xAF, 0x50);  // green 500
        t.accent = QColor(0x4C, 0xAF, 0x50);
        t.barColor = QColor(255, 255, 255);
        t.background = QColor(0xFA, 0xFA, 0xFA);
        t.cardColor = QColor(255, 255, 255);
        t.textColor = QColor(0, 0, 0, 221);      // black at 87 %
        t.secondaryText = QColor(0, 0, 0, 138);  // black at 54 %
        t.divider = QColor(0, 0, 0, 31);
        t.error = QColor(0xC6, 0x28, 0x28);     // red 800
        t.chipText = QColor(0x1B, 0x5E, 0x20);  // green 900: the accent itself is too pale
    }
    // Derived after the branch so the tint always follows the primary just set; alpha 51 of 255 is
    // the 20 %.
    t.chipFill = QColor(t.primary.red(), t.primary.green(), t.primary.blue(), 51);  // 20 %
    return t;
}

QString themeModeToStr(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::Light:
            return QStringLiteral("light");
        case ThemeMode::Dark:
            return QStringLiteral("dark");
        case ThemeMode::System:
            // System falls through to the shared return, which also catches values outside the
            // enum.
            break;
    }
    return QStringLiteral("system");
}

ThemeMode strToThemeMode(const QString& text) {
    if (text == QLatin1String("light")) {
        return ThemeMode::Light;
    }
    if (text == QLatin1String("dark")) {
        return ThemeMode::Dark;
    }
    return ThemeMode::System;
}

ThemeMode userThemeMode(const PreferenceStore& store) {
    const QString key = QLatin1String(DisplaySettings::kThemeModeKey);
    // A missing key means dark, while a stored text that names no mode means System; a value
    // getString cannot read becomes an empty text and so System too.
    if (!store.contains(key)) {
        return ThemeMode::Dark;
    }
    return strToThemeMode(store.getString(key).value_or(QString()));
}

bool isDark(ThemeMode mode, bool systemDark) {
    switch (mode) {
        case ThemeMode::Light:
            return false;
        case ThemeMode::Dark:
            return true;
        case ThemeMode::System:
            break;
    }
    return systemDark;
}

StatusBarContent statusBarContentByMode(bool init, bool currentlyDark) {
    // Example: switching away from light passes init false and currentlyDark false, so darkAfter
    // is true and the bar gets light content for the dark theme about to show.
    const bool darkAfter = init ? currentlyDark : !currentlyDark;
    return darkAfter ? StatusBarContent::Light : StatusBarContent::Dark;
}

}  // namespace ThemeService
