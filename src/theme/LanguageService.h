#pragma once

#include "theme/DisplaySettings.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;
class QTranslator;

// The interface language. The setting ("System", "中文" or "English", preference "language")
// resolves to a locale: "中文" to zh_CN, "English" to en_US, "System" to the device's locale.
// Any Chinese locale (zh_CN, zh_TW, ...) shows the Chinese table; every other shows the English
// keys. Applying a language installs or removes the translator and re-evaluates every binding
// that shows a text, so the interface redraws without a restart.
//
// In QML it is the singleton `Language`; texts themselves go through the `Tr` singleton.
class LanguageService : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Language)
    QML_SINGLETON
    // Raised by one on every applied change; the `Tr` singleton's bindings depend on it.
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
    // The applied setting, as stored ("System", "中文" or "English").
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    // The locale the interface shows, e.g. "zh_CN", "zh_TW", "en_US", "fr_FR".
    Q_PROPERTY(QString locale READ localeName NOTIFY languageChanged)
    // Whether the interface currently shows the Chinese table.
    Q_PROPERTY(bool chinese READ isChinese NOTIFY languageChanged)
    // The options of the language setting, in the order the settings list them.
    Q_PROPERTY(QStringList options READ options CONSTANT)
public:
    static inline const QString& kSystem = DisplaySettings::kLanguageSystem;
    static inline const QString& kChinese = DisplaySettings::kLanguageChinese;
    static inline const QString& kEnglish = DisplaySettings::kLanguageEnglish;

    static LanguageService* instance();
    static LanguageService* create(QQmlEngine* engine, QJSEngine*);

    QStringList options() const { return {kSystem, kChinese, kEnglish}; }

    // The device's locale: the system's, unless a test set another one.
    QLocale deviceLocale() const;
    void setDeviceLocaleForTesting(std::optional<QLocale> locale);

    // The locale a setting gives on this device.
    Q_INVOKABLE QString localeFromLanguage(const QString& language) const;
    // The locale of the stored setting.
    Q_INVOKABLE QString getLocale() const;

    // Whether a setting resolves to Chinese / English on this device.
    Q_INVOKABLE bool isLocalOfZh(const QString& language) const;
    Q_INVOKABLE bool isLocalOfEn(const QString& language) const;
    // The same tests applied to the stored setting (user guide, privacy pages, community
    // entries of the settings).
    Q_INVOKABLE bool isChineseLanguage() const;
    Q_INVOKABLE bool isEnglishLanguage() const;

    int revision() const { return m_revision; }
    QString language() const { return m_language; }
    QString localeName() const { return m_locale; }
    bool isChinese() const { return m_chinese; }

    // Shows the interface in `language` (a setting text) without storing it.
    void applyLanguage(const QString& language);
    // Shows the interface in the stored setting (start-up).
    void applyStoredLanguage();
    // The settings' choice: stores the setting and switches the interface at once.
    Q_INVOKABLE void changeLanguage(const QString& language);

    // Engines whose bindings are re-evaluated on a switch (QML engines attach themselves when
    // they create the singleton).
    void attachEngine(QQmlEngine* engine);

signals:
    void languageChanged();

private:
    LanguageService();
    ~LanguageService() override;

    QTranslator* chineseTable();

    std::optional<QLocale> m_deviceLocaleForTesting;
    std::unique_ptr<QTranslator> m_chineseTable;
    bool m_tableInstalled = false;
    QList<QPointer<QQmlEngine>> m_engines;
    int m_revision = 0;
    QString m_language = kSystem;
    QString m_locale = QStringLiteral("en_US");
    bool m_chinese = false;
};
