/*
 * Tests ConfigService against a new database for each test: init creates a file with a unique name
 * and points the service at it. The tests cover how split handles blank, messy and comma-only
 * text. They check that pinned tags and projects are stored as comma-joined ids with the newest
 * first, and how reordering places ids. They also check that writes made through the repository
 * reach the service's values once events are processed. stored reads the raw value from
 * ConfigTable, bypassing the service.
 */
#include "model/Id.h"
#include "store/ConfigService.h"
#include "store/ConfigTable.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

class ConfigTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;

    QString stored(const QString& key) {
        for (const ConfigRow& row : ConfigTable(*m_db).listConfigRows()) {
            if (row.id == key) {
                return row.value;
            }
        }
        return "<none>";
    }

private slots:
    void init() {
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
        ConfigService::useDatabase(*m_db);
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blank") << "  " << QStringList{};
        // The whole text is trimmed first and empty items are dropped, but each kept item keeps
        // its own spaces: " , a,,b " gives " a" and "b".
        QTest::newRow("messy") << " , a,,b " << QStringList{" a", "b"};
        QTest::newRow("only commas") << ",, ," << QStringList{};
        QTest::newRow("plain") << "t2,t1" << QStringList{"t2", "t1"};
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QCOMPARE(ConfigService::split(text), ids);
    }

    void pinsAreStoredFrontFirst() {
        QCOMPARE(ConfigService::get("tag_stick_to_top_ids"), QString(""));
        QVERIFY(ConfigService::pinnedTags().isEmpty());
        // Each pin adds one to the watch counter, so two pins give +2 below.
        const int watchBefore = ConfigService::watch().value();
        ConfigService::pinTag("t1");
        ConfigService::pinTag("t2");  // right after: works on the list that holds t1
        QCOMPARE(ConfigService::pinnedTags(), (QStringList{"t2", "t1"}));
        QCOMPARE(stored("tag_stick_to_top_ids"), QStringLiteral("t2,t1"));
        QCOMPARE(ConfigService::watch().value(), watchBefore + 2);
        QCOMPARE(ConfigService::configRepository().listener.value(), 2);

        // After this the list is t1,t2,t1; unpinning t1 leaves t2,t1, so only the first occurrence
        // is removed.
        ConfigService::pinTag("t1");  // pinning twice lists it twice
        ConfigService::unpinTag("t1");
        QCOMPARE(ConfigService::pinnedTags(), (QStringList{"t2", "t1"}));
    }

    void reorder_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("to the front") << "c" << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("to the end") << "a" << 2 << QStringList{"b", "c", "a"};
        // An id that is not pinned is inserted at the index rather than moved: a,b,c with x at 1
        // gives a,x,b,c.
        QTest::newRow("not pinned: inserted") << "x" << 1 << QStringList{"a", "x", "b", "c"};
    }
    void reorder() {
        QFETCH(QString, id);
        QFETCH(int, index);
        QFETCH(QStringList, after);
        // Set through the service so every row starts from the same list a,b,c.
        ConfigService::set("tag_stick_to_top_ids", "a,b,c");
        ConfigService::reorderTag(id, index);
        QCOMPARE(ConfigService::pinnedTags(), after);
    }

    void messyStoredValueAndProjects() {
        // Written through the table, bypassing the service, so the messy text is stored as it is.
        ConfigTable(*m_db).createOrUpdateConfigRow(
            {.id = QString("project_stick_to_top_ids"), .value = QString(" , a,,b ")});
        QCOMPARE(ConfigService::pinnedProjects(), (QStringList{" a", "b"}));
        const int watchBefore = ConfigService::watch().value();
        // Even with nothing removed, the split list is joined and written back, so " , a,,b " is
        // stored as " a,b" and the watch counter rises by one.
        ConfigService::unpinProject("zzz");  // not pinned: the same list is written back
        QCOMPARE(stored("project_stick_to_top_ids"), QStringLiteral(" a,b"));
        QCOMPARE(ConfigService::watch().value(), watchBefore + 1);
        ConfigService::pinProject("p");
        // The stored " a,b" is trimmed as a whole when read back.
        QCOMPARE(ConfigService::pinnedProjects(), (QStringList{"p", "a", "b"}));
        QVERIFY(ConfigService::pinnedTags().isEmpty());
    }

    // Writes made elsewhere reach the watched map through the event loop.
    void watchedMapFollowsTheTable() {
        // A missing key reads as an empty string.
        QCOMPARE(ConfigService::get("k"), QString(""));
        ConfigService::configRepository().createOrUpdateConfig("k", "v");
        QCoreApplication::processEvents();
        QCOMPARE(ConfigService::get("k"), QStringLiteral("v"));
    }
};

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
