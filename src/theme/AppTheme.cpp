/*
 * Holds the theme data that QML binds to and recomputes it when the mode or the system's colour
 * scheme changes. setMode and refresh both get the dark flag from ThemeService::isDark using
 * m_mode and systemDark(), then replace m_data with ThemeService::theme. Every property reads
 * m_data and is announced by themeChanged. Watching the system starts only once a QGuiApplication
 * exists.
 */
#include "theme/AppTheme.h"

#include "model/GlobalState.h"
#include "theme/DisplaySettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QStyleHints>

// Starts with dark data, matching m_mode's default of Dark, until setMode or refresh runs.
AppTheme::AppTheme() : m_data(ThemeService::theme(true)) {}

AppTheme* AppTheme::instance() {
    static AppTheme* theme = [] {
        auto* t = new AppTheme;
        // CppOwnership keeps the QML engine from deleting the shared instance.
        QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
        return t;
    }();
    // Called on every access, so an instance created before the GUI application exists starts
    // watching on a later call; m_watching makes the repeats do nothing.
    theme->watchSystemScheme();
    return theme;
}

AppTheme* AppTheme::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void AppTheme::watchSystemScheme() {
    if (m_watching || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    m_watching = true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &AppTheme::refresh);
#endif
    // The palette event also covers Qt before 6.5, which has no colorSchemeChanged signal.
    QCoreApplication::instance()->installEventFilter(this);
    refresh();
}

bool AppTheme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange) {
        refresh();
    }
    // Never consumes the event, so the application still handles the palette change.
    return QObject::eventFilter(watched, event);
}

QStringList AppTheme::modes() const {
    return {ThemeService::themeModeToStr(ThemeMode::System),
            ThemeService::themeModeToStr(ThemeMode::Light),
            ThemeService::themeModeToStr(ThemeMode::Dark)};
}

bool AppTheme::systemDark() const {
    if (m_systemDarkForTesting) {
        return *m_systemDarkForTesting;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    // Unknown falls through to the palette test. Lightness runs from 0 to 255, so a window colour
    // below 128 reads as dark.
    if (scheme != Qt::ColorScheme::Unknown) {
        return scheme == Qt::ColorScheme::Dark;
    }
#endif
    // Before Qt 6.5 the scheme shows only in the palette: a dark window colour means dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void AppTheme::setSystemDarkForTesting(std::optional<bool> dark) {
    m_systemDarkForTesting = dark;
    refresh();
}

void AppTheme::setMode(ThemeMode mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    m_data = ThemeService::theme(ThemeService::isDark(m_mode, systemDark()));
    emit themeChanged();  // the mode text changes even when the colours stay
}

void AppTheme::setMode(const QString& text) {
    setMode(ThemeService::strToThemeMode(text));
}

void AppTheme::refresh() {
    const bool dark = ThemeService::isDark(m_mode, systemDark());
    // Only a change of brightness emits. In light or dark mode a system change leaves dark as it
    // was, and nothing redraws.
    if (dark == m_data.dark) {
        return;
    }
    m_data = ThemeService::theme(dark);
    emit themeChanged();
}

QString AppTheme::changeStatusBarByMode(bool init) {
    const StatusBarContent content = ThemeService::statusBarContentByMode(init, m_data.dark);
    // Phones would set the status-bar style here; desktops have none.
    return content == StatusBarContent::Light ? QStringLiteral("light") : QStringLiteral("dark");
}

QString AppTheme::changeThemeMode(const QString& text) {
    const ThemeMode mode = ThemeService::strToThemeMode(text);
    // Stores the text of the parsed mode, not the raw argument, before switching. Calling with
    // init true after setMode bases the bar on the theme now shown.
    DisplaySettings::saveThemeMode(ThemeService::themeModeToStr(mode));
    setMode(mode);
    // The switch takes effect at once here, so the bar follows the theme now shown. (Taking the
    // opposite of the old brightness would be wrong when "system" keeps the brightness.)
    const QString content = changeStatusBarByMode(true);
    GlobalState::instance().notifyThemeModeChanged();
    return content;
}
