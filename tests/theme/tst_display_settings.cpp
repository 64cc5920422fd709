/*
 * Tests reading and writing the display settings (card line counts, the hide-duplicated flag,
 * theme mode and language) through a `PreferenceStore` file in a temporary folder. Each case
 * starts from an empty file, then checks defaults, falling back to the default for values outside
 * the allowed options or of the wrong type, persistence across reopening the store, and QML
 * bindings on the `DisplayPrefs` object following writes to the registered store.
 */
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "theme/DisplayPreferences.h"
#include "theme/DisplaySettings.h"
#include "theme/ThemeService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

// Imports the static QML plugin so that "import Cardloom" resolves in the inline component.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

namespace {
// An invalid `QVariant`; passed to `put()`, it leaves the key absent.
const QVariant kAbsent;
}

class TestDisplaySettings : public QObject {
    Q_OBJECT

    void put(const char* key, const QVariant& value) {
        m_store->setValue(QLatin1String(key), value);  // an invalid value removes the key
    }

private slots:
    // Deletes the file before opening the store, so no case sees values written by an earlier one.
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath("p.json"));
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath("p.json"));
    }

    void freshInstallation() {
        QCOMPARE(DisplaySettings::getStoredDisplayCardLines(*m_store), 1);
        QCOMPARE(DisplaySettings::getStoredCardTitleLines(*m_store), 2);
        QCOMPARE(DisplaySettings::getHideDuplicatedCardChildren(*m_store), false);
        QCOMPARE(DisplaySettings::getStoredLanguage(*m_store), QStringLiteral("System"));
        QCOMPARE(ThemeService::userThemeMode(*m_store), ThemeMode::Dark);
    }

    // Body lines default to 1 and title lines to 2. Any value outside the allowed options falls
    // back to the default, as does a string "5", a real, a boolean, or a 64-bit value that would
    // become 2 if cut to 32 bits.
    void lineOptions_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        const QByteArray body = DisplaySettings::kCardDisplayLinesKey;
        const QByteArray title = DisplaySettings::kCardTitleLinesKey;
        QTest::newRow("body: absent") << body << kAbsent << 1;
        QTest::newRow("body: 50") << body << QVariant(50) << 50;
        QTest::newRow("body: 9999") << body << QVariant(9999) << 9999;
        QTest::newRow("body: 4 is no option") << body << QVariant(4) << 1;
        QTest::newRow("body: 0") << body << QVariant(0) << 1;
        QTest::newRow("body: text") << body << QVariant("5") << 1;
        QTest::newRow("body: real") << body << QVariant(2.5) << 1;
        QTest::newRow("body: 2^32 + 2 does not wrap to 2")
            << body << QVariant(qint64(4294967298LL)) << 1;
        QTest::newRow("title: absent") << title << kAbsent << 2;
        QTest::newRow("title: 4") << title << QVariant(4) << 4;
        QTest::newRow("title: 1") << title << QVariant(1) << 1;
        QTest::newRow("title: 50 is no option") << title << QVariant(50) << 2;
        QTest::newRow("title: -1") << title << QVariant(-1) << 2;
        QTest::newRow("title: boolean") << title << QVariant(true) << 2;
    }

    void lineOptions() {
        QFETCH(QByteArray, key);
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        put(key.constData(), stored);
        // The row's key chooses the getter for body or title lines.
        const int read = key == DisplaySettings::kCardDisplayLinesKey
                             ? DisplaySettings::getStoredDisplayCardLines(*m_store)
                             : DisplaySettings::getStoredCardTitleLines(*m_store);
        QCOMPARE(read, expected);
    }

    // Written values survive a reopening of the store; a disallowed one reads as the default.
    void savedValuesReadBack() {
        DisplaySettings::saveCardTitleLines(*m_store, 4);
        DisplaySettings::saveDisplayCardLine(*m_store, 25);
        DisplaySettings::saveHideDuplicatedCardChildren(*m_store, true);
        DisplaySettings::saveThemeMode(*m_store, ThemeService::themeModeToStr(ThemeMode::Light));
        DisplaySettings::saveLanguage(*m_store, QStringLiteral("中文"));
        QVERIFY(m_store->flush());
        // The store is reopened from the flushed file, so the reads come from disk.
        m_store = std::make_unique<PreferenceStore>(m_dir.filePath("p.json"));
        QCOMPARE(DisplaySettings::getStoredCardTitleLines(*m_store), 4);
        QCOMPARE(DisplaySettings::getStoredDisplayCardLines(*m_store), 25);
        QCOMPARE(DisplaySettings::getHideDuplicatedCardChildren(*m_store), true);
        QCOMPARE(ThemeService::userThemeMode(*m_store), ThemeMode::Light);
        QCOMPARE(DisplaySettings::getStoredLanguage(*m_store), QStringLiteral("中文"));

        // Saving 50, no title option, reads back as the default 2.
        DisplaySettings::saveCardTitleLines(*m_store, 50);
        QCOMPARE(DisplaySettings::getStoredCardTitleLines(*m_store), 2);
    }

    void hideDuplicatedNeedsABoolean() {
        // The string "true" is not accepted; only a real boolean turns the flag on.
        put(DisplaySettings::kHideDuplicatedCardChildrenKey, QVariant("true"));
        QCOMPARE(DisplaySettings::getHideDuplicatedCardChildren(*m_store), false);
        put(DisplaySettings::kHideDuplicatedCardChildrenKey, QVariant(true));
        QCOMPARE(DisplaySettings::getHideDuplicatedCardChildren(*m_store), true);
    }

    // QML bindings on the display settings follow writes to the registered store.
    void qmlBindingsFollowTheStore() {
        // Registers a store that the `DisplayPrefs` object in QML reads and watches.
        auto store = ServiceRegistry::instance().putPermanent(
            std::make_shared<PreferenceStore>(m_dir.filePath("registered.json")));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Cardloom
            QtObject {
                property int title: DisplayPrefs.cardTitleLines
                property int body: DisplayPrefs.cardDisplayLines
                property bool hide: DisplayPrefs.hideDuplicatedCardChildren
                property int options: DisplayPrefs.cardTitleLineOptions.length
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toInt(), 2);
        QCOMPARE(object->property("body").toInt(), 1);
        // The title line options exposed to QML number 9.
        QCOMPARE(object->property("options").toInt(), 9);

        // One write goes through the QML-facing object, the others straight to the store; the
        // bindings must follow both.
        DisplayPreferences::instance()->saveCardTitleLines(4);
        DisplaySettings::saveDisplayCardLine(*store, 12);
        DisplaySettings::saveHideDuplicatedCardChildren(*store, true);
        QCOMPARE(object->property("title").toInt(), 4);
        QCOMPARE(object->property("body").toInt(), 12);
        QCOMPARE(object->property("hide").toBool(), true);
        DisplaySettings::saveCardTitleLines(*store, 50);
        QCOMPARE(object->property("title").toInt(), 2);
    }

private:
    // One temporary folder for all cases; `init()` resets the preference file inside it.
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
};

QTEST_MAIN(TestDisplaySettings)
#include "tst_display_settings.moc"
