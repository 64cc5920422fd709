#pragma once

#include <QColor>
#include <QString>

class PreferenceStore;

enum class ThemeMode { System, Light, Dark };

// Which content the phone's status bar shows: light icons (on a dark bar) or dark icons.
enum class StatusBarContent { Light, Dark };

// The colours and shapes of one theme. Sizes are logical pixels.
struct ThemeData {
    bool dark = false;
    QColor primary;        // the primary swatch: tool bars, selection, switches
    QColor accent;         // buttons, focus, progress
    QColor barColor;       // the primary colour of app bars
    QColor background;     // screen background
    QColor cardColor;      // card tiles and sheets
    QColor textColor;      // body text
    QColor secondaryText;  // captions, hints, the "light" text style
    QColor divider;
    QColor error;  // what went wrong: notices, their borders and icons
    // Tag chips: the name's colour and the tint behind it (drawn over cards and sheets), at
    // least 4.5:1 apart in either theme.
    QColor chipText;
    QColor chipFill;
    QString fontFamily;
    // Card tiles: outer margins (none below) and corner radius.
    int cardMarginLeft = 8;
    int cardMarginTop = 8;
    int cardMarginRight = 8;
    int cardMarginBottom = 0;
    int cardRadius = 16;
    // Chips: vertical padding only; the label has none. Button bars have no padding.
    int chipPaddingVertical = 8;
    int chipPaddingHorizontal = 0;
    int chipLabelPadding = 0;
    int buttonBarPadding = 0;
};

// Builds the light and dark themes and reads the stored theme mode.
namespace ThemeService {

inline const QString kFontFamily = QStringLiteral("Nunito");

// The light theme (green swatch, white app bars) or the dark one, both in Nunito.
ThemeData theme(bool dark);

QString themeModeToStr(ThemeMode mode);
// The mode whose text is `text`; system for any other text (the match is exact: "Light" is
// not a mode).
ThemeMode strToThemeMode(const QString& text);

// The stored mode: dark when nothing is stored, system for a text that names no mode.
ThemeMode userThemeMode(const PreferenceStore& store);

// Whether a mode shows the dark theme, given whether the system is dark.
bool isDark(ThemeMode mode, bool systemDark);

// The status-bar content `changeStatusBarByMode` sets. At start-up (`init`) it follows the
// current brightness: light content on a dark theme. On a theme change it is called while the
// old theme is still shown, so it takes the opposite of the current brightness.
StatusBarContent statusBarContentByMode(bool init, bool currentlyDark);

}  // namespace ThemeService
