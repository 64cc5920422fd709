/*
 * Checks how the language service turns a stored language preference and the device locale into
 * the interface language, and how Messages looks up and fills texts. Each test writes a value
 * under the display settings' language key in the PreferenceStore registered in initTestCase. It
 * then either queries the resolution directly or calls applyStoredLanguage to switch the shown
 * texts. The device locale is set through setDeviceLocaleForTesting and reset by cleanup after
 * each test, so no row depends on the machine running the suite. Other tests cover placeholder
 * filling, live redrawing of QML bindings after changeLanguage, and completeness of the compiled
 * Chinese table.
 */
#include "shell/Messages.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "theme/DisplaySettings.h"
#include "theme/LanguageService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Links the statically built QML module so the inline QML in liveSwitchRedrawsBoundTexts can
// import it.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

namespace {

// Every key of the interface's translation table.
const QStringList kAllKeys = {
    QStringLiteral("Theme mode"),
    QStringLiteral("Language"),
    QStringLiteral("Export backup"),
    QStringLiteral("Import backup"),
    QStringLiteral("Restore by share backup file to cardloom"),
    QStringLiteral("Settings"),
    QStringLiteral("Surfing"),
    QStringLiteral("Tag"),
    QStringLiteral("Search Cardloom"),
    QStringLiteral("Add"),
    QStringLiteral("Edit"),
    QStringLiteral("References"),
    QStringLiteral("Parent Card"),
    QStringLiteral("Search By Title"),
    QStringLiteral("Input tag"),
    QStringLiteral("Search project, tag or title"),
    QStringLiteral("Browse"),
    QStringLiteral("Cancel"),
    QStringLiteral("Ok"),
    QStringLiteral("Children"),
    QStringLiteral("Content"),
    QStringLiteral("Show duplicates"),
    QStringLiteral("Importing backup data successfully"),
    QStringLiteral("Not valid backup file of cardloom"),
    QStringLiteral("System"),
    QStringLiteral("system"),
    QStringLiteral("Light"),
    QStringLiteral("Dark"),
    QStringLiteral("Join QQ group"),
    QStringLiteral("Weibo"),
    QStringLiteral("Join WeChat group"),
    QStringLiteral("Follow WeChat Official Accounts"),
    QStringLiteral("User Agreement and Privacy Policy"),
    QStringLiteral("User Agreement"),
    QStringLiteral("Privacy Policy"),
    QStringLiteral("Check update"),
    QStringLiteral("current"),
    QStringLiteral("Current version: "),
    QStringLiteral("Export as Markdown files"),
    QStringLiteral("Already the latest version"),
    QStringLiteral("Failed to check the latest version"),
    QStringLiteral("User guide"),
    QStringLiteral("Failed to open the user guide"),
    QStringLiteral(" triggered when card updated "),
    QStringLiteral("Waiting for the initial backup"),
    QStringLiteral("Sometimes the initial backup is taking longer than expected to complete, "
                   "please check back later."),
    QStringLiteral("Please share backup file to other targets"),
    QStringLiteral("Enable"),
    QStringLiteral("Cloud backup"),
    QStringLiteral("Cloud backup is not enabled"),
    QStringLiteral("(unset)"),
    QStringLiteral("(connected)"),
    QStringLiteral("Connected"),
    QStringLiteral("Unconnected, click to retry"),
    QStringLiteral("Save and connect"),
    QStringLiteral("(syncing)"),
    QStringLiteral("(unconnected)"),
    QStringLiteral("Cloud backup failed"),
    QStringLiteral("Failed to connect cloud backup service"),
    QStringLiteral("Leave empty for Nutstore"),
    QStringLiteral("NutStore"),
    QStringLiteral("Account or password is wrong"),
    QStringLiteral("Failed to connect to service"),
    QStringLiteral("connection succeeded"),
    QStringLiteral("WebDAV host"),
    QStringLiteral("WebDAV account"),
    QStringLiteral("WebDAV password"),
    QStringLiteral("This field cant be empty"),
    QStringLiteral("Restore backup"),
    QStringLiteral("Restoring"),
    QStringLiteral("Exporting"),
    QStringLiteral("Card not found"),
    QStringLiteral("Tag not found"),
    QStringLiteral("Copy card"),
    QStringLiteral("Copy url"),
    QStringLiteral("Delete"),
    QStringLiteral("Delete Card?"),
    QStringLiteral("Delete successfully"),
    QStringLiteral("Delete failed, please remove the reference to the card from other cards first"),
    QStringLiteral("Copy title"),
    QStringLiteral("Copy content"),
    QStringLiteral("Copy successfully"),
    QStringLiteral("Add to project"),
    QStringLiteral("Add child card"),
    QStringLiteral("Restore successfully"),
    QStringLiteral("Nutstore requires generated webdav password"),
    QStringLiteral("Projects"),
    QStringLiteral("Add folder"),
    QStringLiteral("Name"),
    QStringLiteral("Description"),
    QStringLiteral("New added"),
    QStringLiteral("Remove folder"),
    QStringLiteral("New project"),
    QStringLiteral("Project name cant be empty"),
    QStringLiteral("Add successfully"),
    QStringLiteral("Project @project already created"),
    QStringLiteral("Remove from project"),
    QStringLiteral("The folder is not empty"),
    QStringLiteral("Move to folder"),
    QStringLiteral("Move successfully"),
    QStringLiteral("Add cards to the project by "),
    QStringLiteral("Empty project"),
    QStringLiteral("Only Title"),
    QStringLiteral("Links "),
    QStringLiteral("Links"),
    QStringLiteral("Backlinks"),
    QStringLiteral("Backlinks "),
    QStringLiteral("Chars"),
    QStringLiteral("Random"),
    QStringLiteral("Date Edited"),
    QStringLiteral("Date Created"),
    QStringLiteral("Content Length"),
    QStringLiteral("Parents"),
    QStringLiteral("Children "),
    QStringLiteral("Include References"),
    QStringLiteral("Card content display lines"),
    QStringLiteral("Card title display lines"),
    QStringLiteral("Hide duplicated children link"),
    QStringLiteral("Copied as Markdown successfully"),
    QStringLiteral("Trash"),
    QStringLiteral("Clear trash forever?"),
    QStringLiteral("Clear successfully"),
    QStringLiteral("Delete forever?"),
    QStringLiteral("Delete successfully?"),
    QStringLiteral("Restore card?"),
    QStringLiteral("Card info"),
    QStringLiteral("Created at: "),
    QStringLiteral("Updated at: "),
    QStringLiteral("Words: "),
    QStringLiteral("Chars: "),
    QStringLiteral("Links: "),
    QStringLiteral("Backlinks: "),
    QStringLiteral("Parents: "),
    QStringLiteral("Children: "),
    QStringLiteral("Statistics"),
    QStringLiteral("Usage"),
    QStringLiteral("  days"),
    QStringLiteral("/d"),
    QStringLiteral("Cards"),
    QStringLiteral("Card History"),
    QStringLiteral("Day"),
    QStringLiteral("Week"),
    QStringLiteral("Month"),
    QStringLiteral("Year"),
    QStringLiteral("The card database cannot be read:\n@path\nNothing in the file was changed. "
                   "If you have a backup of your cards, restoring it brings them back."),
    QStringLiteral("No cards yet"),
    QStringLiteral("Press + below to write your first card: a title, then its text."),
};

// Sentinel for the resolution table's stored column meaning the key is removed rather than
// written, since every QVariant row still needs some value.
const QString kNoStoredValue = QStringLiteral("<none>");

}  // namespace

// Qt Test fixture: initTestCase runs once before the private slots and cleanup after each test
// function; all tests share the LanguageService singleton and one registered store.
class TestLanguage : public QObject {
    Q_OBJECT

    LanguageService& language() { return *LanguageService::instance(); }

    // Writes the raw QVariant whatever its type, so a row can store an integer; only the sentinel
    // text removes the key, which reaches the nothing-stored path.
    void store(const QVariant& value) {
        if (value.toString() == kNoStoredValue) {
            m_preferences->remove(QLatin1String(DisplaySettings::kLanguageKey));
        } else {
            m_preferences->setValue(QLatin1String(DisplaySettings::kLanguageKey), value);
        }
    }

    // Stores a setting and has the service apply it, so Messages::t uses the chosen table from
    // then on.
    void useLanguage(const QString& setting) {
        store(setting);
        language().applyStoredLanguage();
    }

private slots:
    // putPermanent hands back the registered store, kept in m_preferences so store() writes to the
    // very store the registry holds; its file lives in the temporary directory.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_preferences = ServiceRegistry::instance().putPermanent(
            std::make_shared<PreferenceStore>(m_dir.filePath("preferences.json")));
    }

    // Restores the real device locale so a locale set by resolution does not leak into later
    // tests.
    void cleanup() { language().setDeviceLocaleForTesting(std::nullopt); }

    // stored is what sits under the language key, device the locale reported for the device,
    // setting the name the stored value resolves to, locale the name the interface reports, and
    // chinese whether Chinese texts are shown.
    void resolution_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("chinese");

        // With the key removed the setting still reads as System and so follows the device.
        QTest::newRow("nothing stored follows a Chinese device")
            << QVariant(kNoStoredValue) << "zh_CN"
            << "System"
            << "zh_CN" << true;
        // Under System, zh_TW and zh_HK count as Chinese, while the locale name stays the device's
        // own.
        QTest::newRow("System on traditional Chinese") << QVariant("System") << "zh_TW"
                                                       << "System"
                                                       << "zh_TW" << true;
        QTest::newRow("System on Hong Kong Chinese") << QVariant("System") << "zh_HK"
                                                     << "System"
                                                     << "zh_HK" << true;
        // A non-Chinese device shows English texts but still reports its own locale, here fr_FR.
        QTest::newRow("System on French") << QVariant("System") << "fr_FR"
                                          << "System"
                                          << "fr_FR" << false;
        // An explicit English setting reports en_US whatever the device locale is.
        QTest::newRow("English on a Chinese device") << QVariant("English") << "zh_CN"
                                                     << "English"
                                                     << "en_US" << false;
        // An explicit Chinese setting reports zh_CN even on a French device.
        QTest::newRow("Chinese on a French device") << QVariant("中文") << "fr_FR"
                                                    << "中文"
                                                    << "zh_CN" << true;
        // Matching is case-sensitive: lower-case english is not a known name and falls back to
        // System.
        QTest::newRow("unknown text is System (Chinese device)") << QVariant("english") << "zh_TW"
                                                                 << "System"
                                                                 << "zh_TW" << true;
        QTest::newRow("unknown text is System (French device)") << QVariant("Chinese") << "fr_FR"
                                                                << "System"
                                                                << "fr_FR" << false;
        // A non-string value is unknown too: QVariant(3) reads as "3", not a known name.
        QTest::newRow("a number is System") << QVariant(3) << "fr_FR"
                                            << "System"
                                            << "fr_FR" << false;
    }

    // The stored setting, through the device's locale, to what the interface shows.
    void resolution() {
        QFETCH(QVariant, stored);
        QFETCH(QString, device);
        QFETCH(QString, setting);
        QFETCH(QString, locale);
        QFETCH(bool, chinese);

        // The locale is set before anything is stored, so every query below sees this row's
        // device.
        language().setDeviceLocaleForTesting(QLocale(device));
        store(stored);
        // These answers must already match the row before applyStoredLanguage is called, so they
        // come from the stored value and the device alone.
        QCOMPARE(DisplaySettings::getStoredLanguage(), setting);
        QCOMPARE(language().getLocale(), locale);
        QCOMPARE(language().isChineseLanguage(), chinese);
        // The English and Chinese checks are exact complements: each setting resolves to exactly
        // one of the two.
        QCOMPARE(language().isEnglishLanguage(), !chinese);
        // These take the resolved setting name, so System is judged through the device locale.
        QCOMPARE(language().isLocalOfZh(setting), chinese);
        QCOMPARE(language().isLocalOfEn(setting), !chinese);

        // Only after applying are language(), localeName(), isChinese() and the Messages lookups
        // expected to reflect the row.
        language().applyStoredLanguage();
        QCOMPARE(language().language(), setting);
        QCOMPARE(language().localeName(), locale);
        QCOMPARE(language().isChinese(), chinese);
        QCOMPARE(Messages::t("Settings"), chinese ? QStringLiteral("设置") : "Settings");
        // The trailing space belongs to both the key and its translation, so the lookup must keep
        // it.
        QCOMPARE(Messages::t(QStringLiteral("Links ")),
                 chinese ? QStringLiteral("引用 ") : "Links ");
    }

    void keysWithoutEntryShowAsWritten_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("Chinese") << "中文";
        QTest::newRow("English") << "English";
    }

    // A key absent from the table comes back unchanged in either language, yet its placeholder is
    // still filled: 12 replaces @count.
    void keysWithoutEntryShowAsWritten() {
        QFETCH(QString, setting);
        useLanguage(setting);
        const QString key = QStringLiteral("Total @count cards this week");
        QCOMPARE(Messages::t(key), key);
        QCOMPARE(Messages::t(key, {{"count", 12}}), QStringLiteral("Total 12 cards this week"));
        // Text that is not an English key, even in Chinese script, also comes back as written.
        QCOMPARE(Messages::t("中文"), QStringLiteral("中文"));
    }

    void placeholders_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Chinese") << "中文"
                                 << "项目 Notes 已存在";
        QTest::newRow("English") << "English"
                                 << "Project Notes already created";
    }

    // The text is translated before it is filled, so the Chinese template receives Notes at its
    // own placeholder position.
    void placeholders() {
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        useLanguage(setting);
        QCOMPARE(
            Messages::t(QStringLiteral("Project @project already created"), {{"project", "Notes"}}),
            expected);
    }

    // Rows pin fill's rules. Every occurrence is replaced. With both project and projectName
    // given, "@projectName in @project" becomes "N in P", so the longer name is matched first. A
    // name with no value stays as written. Replaced text is not scanned again, so the value "@b"
    // survives while the original @b becomes B. An at-sign not followed by a known name is left
    // alone.
    void fill_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << "@a and @a" << QVariantMap{{"a", "x"}} << "x and x";
        QTest::newRow("longer name first")
            << "@projectName in @project" << QVariantMap{{"project", "P"}, {"projectName", "N"}}
            << "N in P";
        QTest::newRow("unknown placeholder stays") << "@a @b" << QVariantMap{{"a", 1}} << "1 @b";
        QTest::newRow("a value is not read again")
            << "@a/@b" << QVariantMap{{"a", "@b"}, {"b", "B"}} << "@b/B";
        QTest::newRow("a lone at-sign") << "a@ @" << QVariantMap{{"a", 1}} << "a@ @";
    }

    void fill() {
        QFETCH(QString, text);
        QFETCH(QVariantMap, params);
        QFETCH(QString, expected);
        QCOMPARE(Messages::fill(text, params), expected);
    }

    // A bound text redraws when the language changes, and the choice is stored.
    void liveSwitchRedrawsBoundTexts() {
        // Starts from English so the first reads give the English texts before the switch.
        useLanguage(QStringLiteral("English"));
        QQmlEngine engine;
        // Adds the resource root to the import paths so import Cardloom resolves there.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // Tr.t bindings, a plain qsTranslate call in the Messages context and Language.chinese are
        // all expected to re-evaluate on the switch; missing checks that a key absent from the
        // table still gets its placeholder filled.
        component.setData(R"(
            import QtQuick
            import Cardloom
            Text {
                text: Tr.t("Settings")
                property string withParams: Tr.t("Project @project already created",
                                                 {project: "Notes"})
                property string missing: Tr.t("Not a key of the table @x", {x: 1})
                property string direct: qsTranslate("Messages", "Trash")
                property bool chinese: Language.chinese
            }
        )",
                          QUrl());
        // create() returns an owning pointer or null; the unique_ptr deletes the item at the end,
        // and errorString explains a null.
        std::unique_ptr<QObject> text(component.create());
        QVERIFY2(text, qPrintable(component.errorString()));
        QCOMPARE(text->property("text").toString(), QStringLiteral("Settings"));
        QCOMPARE(text->property("withParams").toString(),
                 QStringLiteral("Project Notes already created"));

        // changeLanguage persists the choice under the language key and retranslates at once,
        // checked first by the stored string and then by the bound properties.
        language().changeLanguage(QStringLiteral("中文"));
        QCOMPARE(m_preferences->getString(QLatin1String(DisplaySettings::kLanguageKey)),
                 QStringLiteral("中文"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("设置"));
        QCOMPARE(text->property("withParams").toString(), QStringLiteral("项目 Notes 已存在"));
        QCOMPARE(text->property("missing").toString(), QStringLiteral("Not a key of the table 1"));
        // Even the plain qsTranslate binding picks up the new table.
        QCOMPARE(text->property("direct").toString(), QStringLiteral("回收站"));
        QCOMPARE(text->property("chinese").toBool(), true);

        // Switching back restores the English texts, so the update works in both directions, not
        // only once.
        language().changeLanguage(QStringLiteral("English"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("Settings"));
        QCOMPARE(text->property("direct").toString(), QStringLiteral("Trash"));
        QCOMPARE(text->property("chinese").toBool(), false);
    }

    // The compiled table has a Chinese entry for every key, spaces included.
    void everyKeyHasAChineseEntry() {
        // The list length and its size as a set must both be 147, so adding a key without updating
        // the count, or listing one twice, fails here.
        QCOMPARE(kAllKeys.size(), 147);
        QCOMPARE(QSet<QString>(kAllKeys.cbegin(), kAllKeys.cend()).size(), 147);
        QTranslator table;
        // Loads the compiled Chinese table straight from resources, independent of the language
        // service.
        QVERIFY(table.load(QStringLiteral(":/i18n/cardloom_zh_CN.qm")));
        QStringList missing;
        for (const QString& key : kAllKeys) {
            // translate takes a UTF-8 C string; an empty result means no entry, and a result equal
            // to the key means the entry is untranslated; both count as missing.
            const QString chinese = table.translate(Messages::kContext, key.toUtf8().constData());
            if (chinese.isEmpty() || chinese == key) {
                missing << key;
            }
        }
        // Reports every missing key at once, joined by " | ", rather than stopping at the first.
        QVERIFY2(missing.isEmpty(), qPrintable("No Chinese for: " + missing.join(" | ")));
        // Keys with leading, trailing or doubled spaces need entries that keep those spaces.
        QCOMPARE(table.translate(Messages::kContext, " triggered when card updated "),
                 QStringLiteral(" 卡片更新时备份 "));
        QCOMPARE(table.translate(Messages::kContext, "  days"), QStringLiteral("  天"));
    }

private:
    // Created and deleted with the fixture, taking preferences.json with it.
    QTemporaryDir m_dir;
    std::shared_ptr<PreferenceStore> m_preferences;
};

// Generates main(), which creates the application object the QML engine needs and runs the test
// slots.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
