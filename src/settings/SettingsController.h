#pragma once

#include "appinfo/AppInfo.h"
#include "settings/SettingsEntriesModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class ExternalActions;

// The settings drawer of the home page: observable copies of the display settings, the installed
// version and the update check's answer, the drawer's rows (`entries`) and what each row does.
// Every change is stored at once and every open screen follows it (the views bind to the
// `Theme`, `Language` and `DisplayPrefs` singletons).
//
// The rows are one list, built in `buildEntries`: a row that opens a screen is one line of its
// screen table (shown once the router knows the route), a row that runs an action one entry
// with its `action`; a new kind of row is one delegate in the drawer's view.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsEntriesModel* entries READ entries CONSTANT)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY valuesChanged)
    Q_PROPERTY(QString language READ language NOTIFY valuesChanged)
    Q_PROPERTY(int displayLines READ displayLines NOTIFY valuesChanged)
    Q_PROPERTY(int titleLines READ titleLines NOTIFY valuesChanged)
    Q_PROPERTY(bool hideDuplicatedCardChildren READ hideDuplicatedCardChildren NOTIFY valuesChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool hasNewVersion READ hasNewVersion NOTIFY versionChanged)
public:
    explicit SettingsController(QObject* parent = nullptr);
    ~SettingsController() override;

    SettingsEntriesModel* entries() { return &m_entries; }
    QString themeMode() const { return m_themeMode; }
    QString language() const { return m_language; }
    int displayLines() const { return m_displayLines; }
    int titleLines() const { return m_titleLines; }
    bool hideDuplicatedCardChildren() const { return m_hideDuplicated; }
    QString version() const { return m_version; }
    bool hasNewVersion() const { return m_newVersion.has_value(); }

    // Stores the setting and shows the interface in it at once.
    Q_INVOKABLE void changeLanguage(const QString& language);
    // Stores the mode, switches the theme, sets the status bar and closes the drawer.
    Q_INVOKABLE void changeTheme(const QString& mode);
    Q_INVOKABLE void changeDisplayLines(int lines);
    Q_INVOKABLE void changeCardFullTitle(int lines);
    Q_INVOKABLE void changeHideDuplicatedCardChildren(bool hide);

    // A tap on a Link row: its screen, or its action.
    Q_INVOKABLE void activate(const QString& id);
    // A choice made in a Choice or Switch row.
    Q_INVOKABLE void choose(const QString& id, const QVariant& value);

    // The guide in the interface's language, in the browser; a red message when it cannot open.
    Q_INVOKABLE void openUserGuide();
    // With a newer version known, its download address in the browser; else "Already the latest
    // version". Waits for the check started with the drawer when it is still running.
    Q_INVOKABLE void checkUpdate();

    // Where addresses open and texts are copied (the desktop's, unless a test sets another).
    void setExternalActions(std::shared_ptr<ExternalActions> actions);

signals:
    void valuesChanged();
    void versionChanged();
    void closeDrawerRequested();
    // The "Import Markdown files" row was tapped.
    void importMarkdownRequested();

private:
    void readValues();
    void buildEntries();
    void appendBackupRows(QList<SettingsEntry>& rows);
    void onAppInfo(const AppInfo& info);
    void showRed(const QString& text, int durationMs);

    SettingsEntriesModel m_entries;
    QString m_themeMode;
    QString m_language;
    int m_displayLines = 1;
    int m_titleLines = 2;
    bool m_hideDuplicated = false;
    QString m_version = QStringLiteral("1.0.0");
    std::optional<AppInfo> m_newVersion;
    std::optional<AppInfo> m_appInfo;  // for the community rows
    std::shared_ptr<ExternalActions> m_external;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
