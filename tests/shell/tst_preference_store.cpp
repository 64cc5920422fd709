/*
 * Checks PreferenceStore, a key-value store kept in a file: a value can be read in memory as soon
 * as it is set, reaches the file only some time later, and flush writes it at once. Tests reopen a
 * store on the same path to see what reached the file, and they cover typed getters, deletion, an
 * unreadable file and an unwritable folder. Each test works in its own QTemporaryDir.
 */
#include "shell/PreferenceStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

class TestPreferenceStore : public QObject {
    Q_OBJECT

private slots:
    void valuesSurviveReopening() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        {
            // The store dies at the end of this scope, and the reopened store below sees only what
            // reached the file by then.
            PreferenceStore store(path);
            store.setValue("language", "中文");
            store.setValue("card_display_lines", 12);
            store.setValue("window_size_width", 812.5);
            store.setValue("detail_card_mode", true);
            // Nested maps and mixed value types must survive the round trip through the file.
            store.setValue("sync_config", QVariantMap{{"url", "https://dav.example/"},
                                                      {"port", 8080},
                                                      {"nested", QVariantMap{{"a", false}}}});
            // In memory at once, before any file write.
            QCOMPARE(store.getString("language"), QString("中文"));
        }
        PreferenceStore reopened(path);
        QCOMPARE(reopened.getString("language"), QString("中文"));
        QCOMPARE(reopened.getInt("card_display_lines"), 12);
        QCOMPARE(reopened.getDouble("window_size_width"), 812.5);
        QCOMPARE(reopened.getBool("detail_card_mode"), true);
        const QVariantMap map = reopened.getMap("sync_config").value();
        QCOMPARE(map.value("url").toString(), QString("https://dav.example/"));
        QCOMPARE(map.value("port").toInt(), 8080);
        QCOMPARE(map.value("nested").toMap().value("a").toBool(), false);
    }

    void fileIsWrittenShortlyAfterAWrite() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        PreferenceStore store(path);
        store.setValue("user_theme_mode", "light");
        // The file must not exist right after setValue, so the write has to be deferred.
        QVERIFY(!QFile::exists(path));  // not synchronously
        // QTRY polls for up to 2000 ms and processes events meanwhile, which gives the deferred
        // write a chance to run.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 2000);
        PreferenceStore other(path);
        QCOMPARE(other.getString("user_theme_mode"), QString("light"));
    }

    // A large value written again and again, a little longer each time (an edited card's
    // draft at each pause in typing), is held once, not once per write.
    void rewritingALargeValueKeepsOneCopy_data() {
        QTest::addColumn<bool>("removeFirst");
        QTest::newRow("replaced") << false;
        QTest::newRow("removed, then written") << true;
    }
    void rewritingALargeValueKeepsOneCopy() {
#ifdef __GLIBC__
        QFETCH(bool, removeFirst);
        // Heap growth is read through glibc's mallinfo2, so the test runs only where glibc is
        // present.
        const auto heapBytes = [] {
            const struct mallinfo2 info = mallinfo2();
            // uordblks counts bytes in use in the main heap and hblkhd bytes in separately mapped
            // blocks.
            return double(info.uordblks + info.hblkhd);  // large blocks are mapped on their own
        };
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath("p.json"));
        store.setValue("language", "中文");
        // 20000 repeats of an 8-unit line make 160000 UTF-16 units, 320000 bytes of string data.
        QString draft = QString(QStringLiteral("中文 text\n")).repeated(20000);
        store.setValue("draft", draft);
        // The baseline is taken after the first write, so only the sixty rewrites count.
        const double before = heapBytes();
        for (int write = 0; write < 60; ++write) {
            draft += u'a';
            if (removeFirst) {
                store.remove("draft");
            }
            store.setValue("draft", draft);
        }
        // Sixty copies of the 400 KB value would take 24 MB.
        const double grownMb = (heapBytes() - before) / 1e6;
        // The bound leaves room for a few copies at once but far fewer than one per write.
        QVERIFY2(grownMb < 4, qPrintable(QString::number(grownMb) + " MB more held"));
        QCOMPARE(store.getString("draft"), draft);
        QCOMPARE(store.getString("language"), QString("中文"));
#else
        QSKIP("counts the heap through glibc");
#endif
    }

    void missingKeysAndWrongTypesReadAsNone() {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath("p.json"));
        // Both values are stored under types their getters reject: getString refuses a number and
        // getInt refuses 2.5, while getDouble reads it.
        store.setValue("language", 5);
        store.setValue("card_title_lines", 2.5);
        QVERIFY(!store.getString("absent").has_value());
        QVERIFY(!store.getString("language").has_value());
        QVERIFY(!store.getInt("card_title_lines").has_value());
        QCOMPARE(store.getDouble("card_title_lines"), 2.5);
        // value on an absent key gives an invalid QVariant rather than a default.
        QVERIFY(!store.value("absent").isValid());
    }

    void removeAndNullDeleteTheKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        {
            PreferenceStore store(path);
            store.setValue("a", "1");
            store.setValue("b", "2");
            QSignalSpy changed(&store, &PreferenceStore::valueChanged);
            store.remove("a");
            // Setting a null QVariant deletes the key just as remove does, and each deletion emits
            // valueChanged once, so two signals in all.
            store.setValue("b", QVariant());
            QCOMPARE(changed.count(), 2);
            QVERIFY(!store.contains("a"));
            QVERIFY(!store.contains("b"));
        }
        PreferenceStore reopened(path);
        QVERIFY(!reopened.contains("a"));
        QVERIFY(!reopened.contains("b"));
    }

    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        // The rows are cut-off text, valid JSON of the wrong shape and bytes that are not text,
        // and each must be handled the same way.
        QTest::newRow("truncated") << QByteArray("{\"language\": \"Eng");
        QTest::newRow("array") << QByteArray("[1, 2]");
        // An explicit length is given because the data starts with a zero byte, which would end
        // the array if it were read as a C string.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        // ignoreMessage must come before the constructor that logs, and QTest fails the test if
        // the warning never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Preference file .* is unreadable.*kept it as .*"));
        PreferenceStore store(path);
        QVERIFY(!store.contains("language"));
        // The unreadable bytes are kept unchanged at the path plus ".corrupt".
        QFile aside(path + ".corrupt");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);

        // The store works normally afterwards.
        store.setValue("language", "English");
        // flush writes at once and reports success, so no wait for the deferred write is needed.
        QVERIFY(store.flush());
        QCOMPARE(PreferenceStore(path).getString("language"), QString("English"));
    }

    void unwritableFolderReportsFailure() {
        // A folder under /proc cannot be created, so every write to this path fails.
        PreferenceStore store("/proc/cardloom-not-writable/preferences.json");
        store.setValue("a", 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot write preference file.*"));
        QVERIFY(!store.flush());
        // A failed write leaves the in-memory value in place.
        QCOMPARE(store.getInt("a"), 1);  // memory still holds the value
        // A second matching warning is declared, so one more failing write is expected after the
        // explicit flush.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot write preference file.*"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, whose event loop QTRY and the deferred writes
// rely on.
QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
