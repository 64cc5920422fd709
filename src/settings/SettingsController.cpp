/*
 * Drives the settings drawer: it keeps the stored display preferences, builds the rows the view
 * shows and runs what a row does when chosen. Values are read from the preference store on
 * construction and again whenever the store reports a change. buildEntries rebuilds every row when
 * the language changes or application information arrives. Choice and switch rows report through
 * choose, other rows through activate, which either routes to a screen or runs the row's action.
 * Asynchronous answers check a weak pointer to m_alive, so callbacks that outlive the controller
 * do nothing.
 */
#include "settings/SettingsController.h"

#include "app/Navigation.h"
#include "appinfo/AppInfoService.h"
#include "appinfo/DottedVersion.h"
#include "appinfo/UpdateService.h"
#include "backup/BackupController.h"
#include "settings/DesktopActions.h"
#include "settings/LegalPages.h"
#include "shell/FeatureToggle.h"
#include "shell/Messages.h"
#include "shell/PreferenceStore.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "theme/AppTheme.h"
#include "theme/DisplaySettings.h"
#include "theme/LanguageService.h"

#include <QColor>

namespace {

// Row ids; the view names each row "settings_" + id.
const QString kLanguage = QStringLiteral("language");
const QString kTheme = QStringLiteral("theme");
const QString kDisplayLines = QStringLiteral("displayLines");
const QString kTitleLines = QStringLiteral("titleLines");
const QString kHideDuplicated = QStringLiteral("hideDuplicated");
// The backup rows wait while an export or a restore runs.
const QString kExportBackup = QStringLiteral("exportBackup");
const QString kImportBackup = QStringLiteral("importBackup");
const QString kExportMarkdown = QStringLiteral("exportMarkdown");
const QString kImportMarkdown = QStringLiteral("importMarkdown");

// How long the red message about a user guide that cannot be opened stays.
constexpr int kUserGuideErrorMs = 5000;
// How long the update check's answers stay.
constexpr int kUpdateMessageMs = 3000;

// Groups, in order: a divider separates two groups.
enum Group {
    // Declared in drawer order, so each value's number is its group's position.
    kTrashGroup,
    kStatisticsGroup,
    kCloudGroup,
    kLanguageGroup,
    kDisplayGroup,
    kBackupGroup,
    kGuideGroup,
    kCommunityGroup,
    kVersionGroup,
    kLegalGroup,
};

// Wraps each int as a QVariant in the same order as intLabels, so option i and label i describe
// the same value.
QVariantList intOptions(const QList<int>& values) {
    QVariantList options;
    for (const int v : values) {
        options << v;
    }
    return options;
}

// Labels are the plain numbers: {3, 5} gives "3" and "5".
QStringList intLabels(const QList<int>& values) {
    QStringList labels;
    for (const int v : values) {
        labels << QString::number(v);
    }
    return labels;
}

// Null when no PreferenceStore is registered; callers then fall back to defaults or skip saving.
PreferenceStore* store() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<PreferenceStore>() ? registry.find<PreferenceStore>().get() : nullptr;
}

}  // namespace

SettingsController::SettingsController(QObject* parent)
    : QObject(parent), m_external(std::make_shared<DesktopActions>()) {
    // Values are read before buildEntries so the first rows already carry the stored choices.
    readValues();
    // Fixed for the process; it is the baseline onAppInfo and checkUpdate compare against.
    m_version = UpdateService::currentVersion();
    if (PreferenceStore* preferences = store()) {
        // Any stored value changing rereads all the values. The existing rows are updated inside
        // readValues, not rebuilt.
        connect(preferences, &PreferenceStore::valueChanged, this, [this] {
            readValues();
            emit valuesChanged();
        });
    }
    // The community rows follow the language.
    connect(LanguageService::instance(), &LanguageService::languageChanged, this,
            &SettingsController::buildEntries);
    // Built once here. After this, only language changes and application information rebuild the
    // list.
    buildEntries();
    // Busy changes only touch the enabled flag of the four backup rows instead of rebuilding the
    // list.
    connect(BackupController::instance(), &BackupController::busyChanged, this, [this] {
        const bool idle = !BackupController::instance()->busy();
        for (const QString& id : {kExportBackup, kImportBackup, kExportMarkdown, kImportMarkdown}) {
            m_entries.setEnabled(id, idle);
        }
    });

    // Ask for a newer version without waiting; the rows follow the answer.
    std::weak_ptr<bool> alive = m_alive;
    // The answer may come after this controller is gone. The weak pointer expires when m_alive is
    // destroyed, so the callback then leaves this alone.
    AppInfoService::instance().init([this, alive](const AppInfo& info) {
        if (!alive.expired()) {
            onAppInfo(info);
        }
    });
}

SettingsController::~SettingsController() = default;

void SettingsController::setExternalActions(std::shared_ptr<ExternalActions> actions) {
    m_external = std::move(actions);
}

// Without a store, only theme and language are reset, to dark and the system language. The line
// counts and the switch keep what they held, and the rows are not updated.
void SettingsController::readValues() {
    const PreferenceStore* preferences = store();
    if (!preferences) {
        m_themeMode = ThemeService::themeModeToStr(ThemeMode::Dark);
        m_language = LanguageService::kSystem;
        return;
    }
    m_themeMode = ThemeService::themeModeToStr(ThemeService::userThemeMode(*preferences));
    m_language = DisplaySettings::getStoredLanguage(*preferences);
    m_displayLines = DisplaySettings::getStoredDisplayCardLines(*preferences);
    m_titleLines = DisplaySettings::getStoredCardTitleLines(*preferences);
    m_hideDuplicated = DisplaySettings::getHideDuplicatedCardChildren(*preferences);
    // Pushes the values into the existing rows so the view follows without a rebuild.
    m_entries.setValue(kLanguage, m_language);
    m_entries.setValue(kTheme, m_themeMode);
    m_entries.setValue(kDisplayLines, m_displayLines);
    m_entries.setValue(kTitleLines, m_titleLines);
    m_entries.setValue(kHideDuplicated, m_hideDuplicated);
}

void SettingsController::onAppInfo(const AppInfo& info) {
    m_appInfo = info;
    // Only a strictly newer version is kept. An equal or older answer clears an earlier one, which
    // removes the update badge on the next build.
    if (DottedVersion::isNewer(info.appVersion, m_version)) {
        m_newVersion = info;
    } else {
        m_newVersion.reset();
    }
    // Rebuilt because the community rows and the update badge depend on this information.
    buildEntries();
    emit versionChanged();
}

namespace {

// The rows that open a screen of their own, in the drawer's order. Each shows once its screen
// is registered with the router, so a screen that arrives brings its row along.
struct ScreenRow {
    const char* id;
    const char* title;
    const char* route;
    Group group;
};
// A row shows only for a route the router knows. "/cloud_sync" also sets cloudStatus on its row.
constexpr ScreenRow kScreenRows[] = {
    {"trash", "Trash", "/trash", kTrashGroup},
    {"statistics", "Statistics", "/stats", kStatisticsGroup},
    {"cloudBackup", "Cloud backup", "/cloud_sync", kCloudGroup},  // with the backup's status
};

}  // namespace

// Builds the full list in drawer order and hands it over in one call. Every row is replaced, with
// its value and enabled flag taken from the controller's current state.
void SettingsController::buildEntries() {
    using Kind = SettingsEntry::Kind;
    QList<SettingsEntry> rows;
    for (const ScreenRow& screen : kScreenRows) {
        const QString route = QString::fromLatin1(screen.route);
        // An unregistered route leaves its row out, so the drawer never offers a screen that
        // cannot open.
        if (Router::hasRoute(route)) {
            rows.append({.id = QString::fromLatin1(screen.id),
                         .title = QString::fromLatin1(screen.title),
                         .route = route,
                         .group = screen.group,
                         .cloudStatus = route == QLatin1String("/cloud_sync")});
        }
    }
    // The language options double as their labels.
    rows.append({.id = kLanguage,
                 .kind = Kind::Choice,
                 .title = QStringLiteral("Language"),
                 .group = kLanguageGroup,
                 .options = {LanguageService::kSystem, LanguageService::kChinese,
                             LanguageService::kEnglish},
                 .optionLabels = {LanguageService::kSystem, LanguageService::kChinese,
                                  LanguageService::kEnglish},
                 .value = m_language});
    // The stored options are lowercase mode names and the labels are capitalized. The value must
    // be one of the options for the choice to show as selected.
    rows.append(
        {.id = kTheme,
         .kind = Kind::Choice,
         .title = QStringLiteral("Theme mode"),
         .group = kDisplayGroup,
         .options = {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")},
         .optionLabels = {QStringLiteral("System"), QStringLiteral("Light"),
                          QStringLiteral("Dark")},
         .value = m_themeMode});
    // Options and labels come from the same list, so they always line up one to one.
    rows.append({.id = kDisplayLines,
                 .kind = Kind::Choice,
                 .title = QStringLiteral("Card content display lines"),
                 .group = kDisplayGroup,
                 .options = intOptions(DisplaySettings::displayCardLineOptions()),
                 .optionLabels = intLabels(DisplaySettings::displayCardLineOptions()),
                 .value = m_displayLines});
    rows.append({.id = kTitleLines,
                 .kind = Kind::Choice,
                 .title = QStringLiteral("Card title display lines"),
                 .group = kDisplayGroup,
                 .options = intOptions(DisplaySettings::cardTitleLineOptions()),
                 .optionLabels = intLabels(DisplaySettings::cardTitleLineOptions()),
                 .value = m_titleLines});
    rows.append({.id = kHideDuplicated,
                 .kind = Kind::Switch,
                 .title = QStringLiteral("Hide duplicated children link"),
                 .group = kDisplayGroup,
                 .value = m_hideDuplicated});
    appendBackupRows(rows);
    // The action captures this. activate runs it through a copy, so a rebuild during the action is
    // harmless.
    rows.append({.id = QStringLiteral("userGuide"),
                 .title = QStringLiteral("User guide"),
                 .action = [this] { openUserGuide(); },
                 .group = kGuideGroup});

    // The maker's community, for Chinese readers, as far as the application information names it.
    if (LanguageService::instance()->isChineseLanguage()) {
        // Until the information arrives, the defaults decide which community rows show.
        const AppInfo info = m_appInfo.value_or(AppInfo::defaults());
        if (AppInfoService::hasQqGroup(info)) {
            // The action captures info by value, so it uses the information of this build. A later
            // answer rebuilds the rows with fresh copies.
            rows.append({.id = QStringLiteral("qqGroup"),
                         .title = QStringLiteral("Join QQ group"),
                         .action = [this, info] { AppInfoService::joinQqGroup(info, *m_external); },
                         .group = kCommunityGroup});
        }
        if (AppInfoService::hasWechat(info)) {
            rows.append(
                {.id = QStringLiteral("wechat"),
                 .title = QStringLiteral("Follow WeChat Official Accounts"),
                 .action = [this, info] { AppInfoService::followWechat(info, *m_external); },
                 .group = kCommunityGroup});
        }
        if (AppInfoService::hasWeibo()) {
            rows.append({.id = QStringLiteral("weibo"),
                         .title = QStringLiteral("Weibo"),
                         .action = [this] { AppInfoService::openWeibo(*m_external); },
                         .group = kCommunityGroup});
        }
    }

    // With self-upgrade, the version row is a button whose badge marks a known newer version;
    // otherwise it is plain information.
    if (FeatureToggle::allowSelfUpgrade()) {
        rows.append({.id = QStringLiteral("checkUpdate"),
                     .title = QStringLiteral("Check update"),
                     .action = [this] { checkUpdate(); },
                     .group = kVersionGroup,
                     .trailing = QStringLiteral("current"),
                     .trailingArg = m_version,
                     .badge = m_newVersion.has_value()});
    } else {
        rows.append({.id = QStringLiteral("version"),
                     .kind = Kind::Info,
                     .title = QStringLiteral("Current version: "),
                     .group = kVersionGroup,
                     .trailingArg = m_version});
    }

    // The consent mode opens the two legal pages in the browser. Otherwise one row routes to the
    // in-app "/privacy_policy" view.
    if (FeatureToggle::improvedChinesePrivacy()) {
        // The legal web pages open in the system browser.
        rows.append({.id = QStringLiteral("userAgreement"),
                     .title = QStringLiteral("User Agreement"),
                     .action = [this] { m_external->openUrl(LegalPages::userAgreement()); },
                     .group = kLegalGroup});
        rows.append({.id = QStringLiteral("privacy"),
                     .title = QStringLiteral("Privacy Policy"),
                     .action = [this] { m_external->openUrl(LegalPages::privacy()); },
                     .group = kLegalGroup});
    } else {
        rows.append({.id = QStringLiteral("privacyPolicy"),
                     .title = QStringLiteral("User Agreement and Privacy Policy"),
                     .route = QStringLiteral("/privacy_policy"),
                     .group = kLegalGroup});
    }
    // Hands the rows to the entry list, which replaces the previous rows.
    m_entries.setEntries(std::move(rows));
}

// Each row here starts disabled while a backup operation is busy. The busyChanged handler in the
// constructor keeps them in step afterwards.
void SettingsController::appendBackupRows(QList<SettingsEntry>& rows) {
    // Each hands over to the backup dialogs, which show over the home page.
    const auto run = [this](void (BackupController::*operation)()) {
        // Turns a member function pointer into a row action. The action closes the drawer first,
        // then calls the operation on the BackupController instance.
        return [this, operation] {
            emit closeDrawerRequested();
            (BackupController::instance()->*operation)();
        };
    };
    // Read once for all four rows, so they are built with the same enabled state.
    const bool idle = !BackupController::instance()->busy();
    rows.append({.id = kExportBackup,
                 .title = QStringLiteral("Export backup"),
                 // A phone restores a backup shared to the app; the row says how.
                 .subtitle = FeatureToggle::isMobile()
                                 ? QStringLiteral("Restore by share backup file to cardloom")
                                 : QString(),
                 .action = run(&BackupController::exportBackup),
                 .group = kBackupGroup,
                 .enabled = idle});
    // Importing a backup file is offered only on desktop systems.
    if (FeatureToggle::isDesktop()) {
        rows.append({.id = kImportBackup,
                     .title = QStringLiteral("Import backup"),
                     .action = run(&BackupController::importBackup),
                     .group = kBackupGroup,
                     .enabled = idle});
    }
    rows.append({.id = kExportMarkdown,
                 .title = QStringLiteral("Export as Markdown files"),
                 .action = run(&BackupController::exportMarkdown),
                 .group = kBackupGroup,
                 .enabled = idle});
    // Its dialogs belong to the home page, which the drawer asks.
    rows.append({.id = kImportMarkdown,
                 .title = QStringLiteral("Import Markdown files"),
                 .action =
                     [this] {
                         // The drawer closes first, then the home page is asked to run the import.
                         emit closeDrawerRequested();
                         emit importMarkdownRequested();
                     },
                 .group = kBackupGroup,
                 .enabled = idle});
}

// Normalizes first, so the language service, the row and m_language all get the same value.
void SettingsController::changeLanguage(const QString& language) {
    m_language = DisplaySettings::normalizedLanguage(language);
    LanguageService::instance()->changeLanguage(m_language);
    m_entries.setValue(kLanguage, m_language);
    emit valuesChanged();
}

void SettingsController::changeTheme(const QString& mode) {
    // Round-trips the text through ThemeMode, so what is applied and shown is always the name of a
    // ThemeMode.
    m_themeMode = ThemeService::themeModeToStr(ThemeService::strToThemeMode(mode));
    AppTheme::instance()->changeThemeMode(m_themeMode);
    m_entries.setValue(kTheme, m_themeMode);
    emit valuesChanged();
    // Unlike the other choices, a theme change also closes the drawer.
    emit closeDrawerRequested();
}

void SettingsController::changeDisplayLines(int lines) {
    // A count the drawer does not offer is ignored, with nothing saved and no signal.
    if (!DisplaySettings::displayCardLineOptions().contains(lines)) {
        return;
    }
    m_displayLines = lines;
    DisplaySettings::saveDisplayCardLine(lines);
    m_entries.setValue(kDisplayLines, lines);
    emit valuesChanged();
}

void SettingsController::changeCardFullTitle(int lines) {
    // As with content lines, only an offered count is saved.
    if (!DisplaySettings::cardTitleLineOptions().contains(lines)) {
        return;
    }
    m_titleLines = lines;
    DisplaySettings::saveCardTitleLines(lines);
    m_entries.setValue(kTitleLines, lines);
    emit valuesChanged();
}

// Any bool is valid, so no check comes first.
void SettingsController::changeHideDuplicatedCardChildren(bool hide) {
    m_hideDuplicated = hide;
    DisplaySettings::saveHideDuplicatedCardChildren(hide);
    m_entries.setValue(kHideDuplicated, hide);
    emit valuesChanged();
}

// An unknown id is ignored. The value is converted to the type each setter takes, e.g. toInt for
// line counts.
void SettingsController::choose(const QString& id, const QVariant& value) {
    if (id == kLanguage) {
        changeLanguage(value.toString());
    } else if (id == kTheme) {
        changeTheme(value.toString());
    } else if (id == kDisplayLines) {
        changeDisplayLines(value.toInt());
    } else if (id == kTitleLines) {
        changeCardFullTitle(value.toInt());
    } else if (id == kHideDuplicated) {
        changeHideDuplicatedCardChildren(value.toBool());
    }
}

void SettingsController::activate(const QString& id) {
    // An unknown row, or a disabled one such as a backup row while busy, does nothing.
    const SettingsEntry* entry = m_entries.find(id);
    if (!entry || !entry->enabled) {
        return;
    }
    // A route takes precedence over an action when a row has both.
    if (!entry->route.isEmpty()) {
        // A screen on top of the home page: the drawer makes way for it.
        emit closeDrawerRequested();
        Router::instance()->toNamedUnlessCurrent(entry->route);
    } else if (entry->action) {
        // The action may rebuild the rows: it runs from a copy.
        const std::function<void()> action = entry->action;
        // Runs the copied action; the entry it came from may be gone by the time it returns.
        action();
    }
}

void SettingsController::showRed(const QString& text, int durationMs) {
    // Uses the same message bar as other notices, in red.
    UserMessages::instance()->showInfo(text, durationMs, QColor(Qt::red));
}

void SettingsController::openUserGuide() {
    std::weak_ptr<bool> alive = m_alive;
    // Waits for application information, then opens the English guide only when the interface is
    // English, and the Chinese guide otherwise.
    AppInfoService::instance().init([this, alive](const AppInfo& info) {
        if (alive.expired()) {
            return;
        }
        const QString address =
            LanguageService::instance()->isEnglishLanguage() ? info.userGuideEn : info.userGuideZh;
        // The failure message includes the address so the user can open it by hand.
        if (!m_external->openUrl(QUrl(address))) {
            showRed(Messages::t("Failed to open the user guide") + QStringLiteral(": ") + address,
                    kUserGuideErrorMs);
        }
    });
}

void SettingsController::checkUpdate() {
    std::weak_ptr<bool> alive = m_alive;
    // Asks for a version newer than m_version. With none, a plain message shows. With one, its
    // download address opens through the external actions, and a failed open shows a red message.
    UpdateService::hasNewVersion(
        [this, alive](const std::optional<AppInfo>& newer) {
            if (alive.expired()) {
                return;
            }
            if (!newer) {
                UserMessages::instance()->showInfo(Messages::t("Already the latest version"),
                                                   kUpdateMessageMs);
                return;
            }
            if (!m_external->openUrl(QUrl(newer->apkDownloadUrl))) {
                showRed(Messages::t("Failed to check the latest version"), kUpdateMessageMs);
            }
        },
        m_version);
}
