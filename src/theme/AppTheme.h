#pragma once

#include "theme/ThemeService.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QStringList>

#include <optional>

class QJSEngine;
class QQmlEngine;

// The theme the interface shows, as the QML singleton `Theme`: the effective dark flag, the
// Material theme and colours, and the shared shapes of cards and chips. In "system" mode it
// follows the system's colour scheme and redraws when that changes.
//
// Screens bind to it, e.g. `color: Theme.cardColor`, `radius: Theme.radius`; the window sets
// `Material.theme: Theme.materialTheme`, `Material.primary: Theme.primary`,
// `Material.accent: Theme.accent`, `Material.background: Theme.background`.
class AppTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QString mode READ modeText NOTIFY themeChanged)
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    Q_PROPERTY(bool dark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(int materialTheme READ materialTheme NOTIFY themeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY themeChanged)
    Q_PROPERTY(QColor barColor READ barColor NOTIFY themeChanged)
    Q_PROPERTY(QColor background READ background NOTIFY themeChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY themeChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY themeChanged)
    Q_PROPERTY(QColor secondaryTextColor READ secondaryTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY themeChanged)
    Q_PROPERTY(QColor errorColor READ errorColor NOTIFY themeChanged)
    Q_PROPERTY(QColor chipTextColor READ chipTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor chipColor READ chipColor NOTIFY themeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(int radius READ radius CONSTANT)
    Q_PROPERTY(int cardMarginLeft READ cardMarginLeft CONSTANT)
    Q_PROPERTY(int cardMarginTop READ cardMarginTop CONSTANT)
    Q_PROPERTY(int cardMarginRight READ cardMarginRight CONSTANT)
    Q_PROPERTY(int cardMarginBottom READ cardMarginBottom CONSTANT)
    Q_PROPERTY(int chipPaddingVertical READ chipPaddingVertical CONSTANT)
    Q_PROPERTY(int chipPaddingHorizontal READ chipPaddingHorizontal CONSTANT)
    Q_PROPERTY(int chipLabelPadding READ chipLabelPadding CONSTANT)
    Q_PROPERTY(int buttonBarPadding READ buttonBarPadding CONSTANT)
public:
    static AppTheme* instance();
    static AppTheme* create(QQmlEngine*, QJSEngine*);

    ThemeMode mode() const { return m_mode; }
    void setMode(ThemeMode mode);
    // Switches to the mode named by `text` ("system", "light", "dark"; anything else is system).
    // Storing the choice is the caller's (DisplaySettings::saveThemeMode).
    Q_INVOKABLE void setMode(const QString& text);
    QString modeText() const { return ThemeService::themeModeToStr(m_mode); }
    QStringList modes() const;

    // The system's colour scheme; tests may set it.
    bool systemDark() const;
    void setSystemDarkForTesting(std::optional<bool> dark);

    const ThemeData& data() const { return m_data; }
    bool isDark() const { return m_data.dark; }
    int materialTheme() const { return m_data.dark ? 1 : 0; }  // Material.Light / Material.Dark
    QColor primary() const { return m_data.primary; }
    QColor accent() const { return m_data.accent; }
    QColor barColor() const { return m_data.barColor; }
    QColor background() const { return m_data.background; }
    QColor cardColor() const { return m_data.cardColor; }
    QColor textColor() const { return m_data.textColor; }
    QColor secondaryTextColor() const { return m_data.secondaryText; }
    QColor dividerColor() const { return m_data.divider; }
    QColor errorColor() const { return m_data.error; }
    QColor chipTextColor() const { return m_data.chipText; }
    QColor chipColor() const { return m_data.chipFill; }
    QString fontFamily() const { return m_data.fontFamily; }
    int radius() const { return m_data.cardRadius; }
    int cardMarginLeft() const { return m_data.cardMarginLeft; }
    int cardMarginTop() const { return m_data.cardMarginTop; }
    int cardMarginRight() const { return m_data.cardMarginRight; }
    int cardMarginBottom() const { return m_data.cardMarginBottom; }
    int chipPaddingVertical() const { return m_data.chipPaddingVertical; }
    int chipPaddingHorizontal() const { return m_data.chipPaddingHorizontal; }
    int chipLabelPadding() const { return m_data.chipLabelPadding; }
    int buttonBarPadding() const { return m_data.buttonBarPadding; }

    // Keeps a phone's status bar readable: with `init` it follows the theme shown now, without
    // it the opposite (it is called just before a theme change takes effect). Desktops have no
    // status bar: nothing is set there. Returns the content chosen, "light" or "dark".
    Q_INVOKABLE QString changeStatusBarByMode(bool init = false);

    // The settings' theme change: stores the mode's text, switches to the mode, sets the status
    // bar for the theme now shown and raises GlobalState.themeMode by one. Returns the
    // status-bar content chosen.
    Q_INVOKABLE QString changeThemeMode(const QString& text);

signals:
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppTheme();
    void refresh();
    void watchSystemScheme();

    ThemeMode m_mode = ThemeMode::Dark;
    std::optional<bool> m_systemDarkForTesting;
    ThemeData m_data;
    bool m_watching = false;
};
