/*
 * Resolves the stored language setting into a locale and a Chinese-or-not decision, and switches
 * the running interface to it. storedLanguage reads the setting from the registered
 * PreferenceStore and falls back to System when none is registered. localeFromLanguage,
 * isLocalOfZh and isLocalOfEn map a setting to a locale name and a table choice, and consult
 * deviceLocale only for settings other than the two fixed ones. applyLanguage is the one place
 * state changes: it installs or removes the lazily loaded Chinese translator, sets the default
 * QLocale, records the applied values, bumps the revision, emits languageChanged and retranslates
 * each attached QML engine. One shared instance serves C++ and every QML engine.
 */
#include "theme/LanguageService.h"

#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTranslator>

namespace {

// The compiled Chinese table, built into the binary.
constexpr auto kChineseTablePath = ":/i18n/cardloom_zh_CN.qm";

// Any Chinese variant counts, whatever its territory, so zh_TW resolves to the Chinese table just
// as zh_CN does.
bool isChineseLocale(const QLocale& locale) {
    return locale.language() == QLocale::Chinese;
}

QString storedLanguage() {
    auto& registry = ServiceRegistry::instance();
    // Without a registered store the setting reads as System, so the device locale decides.
    if (!registry.has<PreferenceStore>()) {
        return LanguageService::kSystem;
    }
    return DisplaySettings::getStoredLanguage(*registry.find<PreferenceStore>());
}

}  // namespace

LanguageService::LanguageService() = default;
LanguageService::~LanguageService() = default;

LanguageService* LanguageService::instance() {
    // Created on the first call and never deleted; C++ ownership stops a QML engine's garbage
    // collector from deleting the singleton it was handed.
    static LanguageService* service = [] {
        auto* s = new LanguageService;
        QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
        return s;
    }();
    return service;
}

// QML's singleton factory: every engine gets the same object and is recorded so later switches
// retranslate it too.
LanguageService* LanguageService::create(QQmlEngine* engine, QJSEngine*) {
    auto* service = instance();
    service->attachEngine(engine);
    return service;
}

QLocale LanguageService::deviceLocale() const {
    return m_deviceLocaleForTesting.value_or(QLocale::system());
}

void LanguageService::setDeviceLocaleForTesting(std::optional<QLocale> locale) {
    m_deviceLocaleForTesting = std::move(locale);
}

QString LanguageService::localeFromLanguage(const QString& language) const {
    if (language == kChinese) {
        return QStringLiteral("zh_CN");
    }
    if (language == kEnglish) {
        return QStringLiteral("en_US");
    }
    // Any other setting, System included, uses the device locale's name, e.g. fr_FR on a French
    // device.
    const QString device = deviceLocale().name();
    // A device without a usable locale ("C") shows English.
    return device == QLatin1String("C") ? QStringLiteral("en_US") : device;
}

QString LanguageService::getLocale() const {
    return localeFromLanguage(storedLanguage());
}

bool LanguageService::isLocalOfZh(const QString& language) const {
    if (language == kChinese) {
        return true;
    }
    if (language == kEnglish) {
        return false;
    }
    return isChineseLocale(deviceLocale());
}

bool LanguageService::isLocalOfEn(const QString& language) const {
    if (language == kEnglish) {
        return true;
    }
    if (language == kChinese) {
        return false;
    }
    return !isChineseLocale(deviceLocale());
}

bool LanguageService::isChineseLanguage() const {
    return isLocalOfZh(storedLanguage());
}

bool LanguageService::isEnglishLanguage() const {
    return isLocalOfEn(storedLanguage());
}

QTranslator* LanguageService::chineseTable() {
    // Loaded on first use and then kept, so switching back and forth reads the table once.
    if (!m_chineseTable) {
        m_chineseTable = std::make_unique<QTranslator>();
        if (!m_chineseTable->load(QString::fromLatin1(kChineseTablePath))) {
            qWarning("The Chinese translation table is missing from the program");
        }
    }
    return m_chineseTable.get();
}

void LanguageService::applyLanguage(const QString& language) {
    const QString setting = DisplaySettings::normalizedLanguage(language);
    const QString locale = localeFromLanguage(setting);
    const bool chinese = isLocalOfZh(setting);

    // The flag mirrors whether the translator is in the application's list, so applying the same
    // language twice neither installs it twice nor removes one that is absent; installTranslator's
    // result is stored in case it refuses.
    if (chinese && !m_tableInstalled) {
        m_tableInstalled = QCoreApplication::installTranslator(chineseTable());
    } else if (!chinese && m_tableInstalled) {
        QCoreApplication::removeTranslator(m_chineseTable.get());
        m_tableInstalled = false;
    }

    // Dates and numbers formatted through QLocale() follow the interface.
    QLocale::setDefault(QLocale(locale));
    // Stored before the signal so the bindings that languageChanged re-evaluates read the new
    // values.
    m_language = setting;
    m_locale = locale;
    m_chinese = chinese;
    ++m_revision;
    emit languageChanged();

    // QPointer entries turn null once their engine is destroyed; those entries are removed in
    // place, which is why i only advances past a live engine.
    for (qsizetype i = 0; i < m_engines.size();) {
        if (m_engines[i].isNull()) {
            m_engines.removeAt(i);
            continue;
        }
        m_engines[i]->retranslate();
        ++i;
    }
}

void LanguageService::applyStoredLanguage() {
    applyLanguage(storedLanguage());
}

void LanguageService::changeLanguage(const QString& language) {
    // The text is saved as received; only applyLanguage's copy goes through normalizedLanguage.
    DisplaySettings::saveLanguage(language);
    applyLanguage(language);
}

void LanguageService::attachEngine(QQmlEngine* engine) {
    // Null and already attached engines are ignored, so repeated create calls from the same engine
    // attach it once.
    if (engine && !m_engines.contains(engine)) {
        m_engines.append(engine);
    }
}
