/*
 * Tests when watched reads in the store run again: a watch delivers its first read during the call
 * that starts it, then re-runs on the event loop after writes to the tables it reads. Writes in a
 * transaction are announced once when it ends, whether committed or rolled back, and a dropped
 * Subscription never runs again. Vacuuming announces nothing, and notifyTablesChanged wakes only
 * the watches on the tables it names. init gives each case a fresh database file.
 */
#include "model/Id.h"
#include "store/CardTables.h"
#include "store/ConfigTable.h"
#include "store/MyDatabase.h"
#include "store/TagTables.h"
#include "store/TrashTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// Watched reads: when they run again, how often, and that dropped watches stay silent.
class WatchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;

    void settle() {
        // Several turns of the event loop, so re-runs queued during one turn still get delivered
        // before a check.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
    void addCard(const QString& title) {
        CardTables(*m_db).createOrUpdateMetaCardRow({.title = title, .content = QString()});
    }

private slots:
    void init() {
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
    }
    void cleanup() { m_db.reset(); }

    void producesAtOnceAndAgainAfterAWrite() {
        QList<int> sizes;
        Subscription watch = CardTables(*m_db).watchListMetaCards(
            [&](QList<MetaCardRow> rows) { sizes.append(rows.size()); });
        // The first read ran during the call, with no cards yet.
        QCOMPARE(sizes, QList<int>{0});
        addCard("A");
        QCOMPARE(sizes, QList<int>{0});  // re-runs happen on the event loop
        settle();
        QCOMPARE(sizes, (QList<int>{0, 1}));
        // Writes to tables it does not read leave it alone.
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.name = QString("t")}});
        ConfigTable(*m_db).createOrUpdateConfigRow({.id = QString("k")});
        settle();
        QCOMPARE(sizes, (QList<int>{0, 1}));
    }

    // Writes inside a transaction are announced once when it ends, committed or not.
    void transactionIsAnnouncedOnce_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("committed") << false << 2;
        QTest::newRow("rolled back") << true << 0;
    }
    void transactionIsAnnouncedOnce() {
        QFETCH(bool, fails);
        QFETCH(int, rowsAfter);
        QList<int> sizes;
        Subscription watch = CardTables(*m_db).watchListMetaCards(
            [&](QList<MetaCardRow> rows) { sizes.append(rows.size()); });
        try {
            m_db->transaction([&] {
                addCard("A");
                addCard("B");
                settle();  // nothing is announced while it runs
                QCOMPARE(sizes.size(), 1);
                if (fails) {
                    // Throwing out of the transaction rolls it back; its end is announced all the
                    // same.
                    throw StoreError("stop");
                }
            });
        } catch (const StoreError&) {
        }
        settle();
        // Committed, the two inserts give one re-run with 2 rows; rolled back, one re-run with 0.
        QCOMPARE(sizes, (QList<int>{0, rowsAfter}));
    }

    void droppedWatchNeverRuns() {
        int runs = 0;
        auto watch = std::make_unique<Subscription>(
            TagTables(*m_db).watchListTagRows([&](QList<TagRow>) { ++runs; }));
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.name = QString("t")}});
        watch.reset();  // dropped after the write, before the event loop got to it
        settle();
        // Only the first run, made when the watch started.
        QCOMPARE(runs, 1);

        // A watch dropped by another watch's re-run in the same turn does not run either.
        int secondRuns = 0;
        Subscription second;
        Subscription first = TagTables(*m_db).watchListTagRows([&](QList<TagRow> rows) {
            // Holds only if `first` re-runs before `second` in that turn: once both tags exist it
            // cancels `second`, so `second` keeps just its first run.
            if (!rows.isEmpty() && rows.size() > 1) {
                second.cancel();
            }
        });
        second = TagTables(*m_db).watchListTagRows([&](QList<TagRow>) { ++secondRuns; });
        TagTables(*m_db).batchCreateOrUpdateTagRow({{.name = QString("u")}});
        settle();
        QCOMPARE(secondRuns, 1);
        QVERIFY(!second.isActive());
    }

    void vacuumIsSilentAndExplicitNoticesAreHeard() {
        int trashRuns = 0;
        int cardRuns = 0;
        Subscription trash = TrashTable(*m_db).watchListDeletedMetaCards(
            [&](QList<MetaCardTrashRow>) { ++trashRuns; });
        Subscription cards = CardTables(*m_db).watchRetrieveMetaCardRowById(
            "x", [&](std::optional<MetaCardRow>) { ++cardRuns; });
        // Vacuuming announces no table, so the trash watch keeps its single first run.
        m_db->vacuum();
        settle();
        QCOMPARE(trashRuns, 1);
        // Names the card and tag tables but not the trash: the card watch re-runs, the trash watch
        // does not.
        m_db->notifyTablesChanged(Table::MetaCardRows | Table::TagRows);
        settle();
        QCOMPARE(trashRuns, 1);
        QCOMPARE(cardRuns, 2);
        // Clearing the trash does announce the trash table.
        TrashTable(*m_db).clearTrash();
        settle();
        QCOMPARE(trashRuns, 2);
    }

    // Each re-run reads afresh: a watch keyed on ids sees rows written after it started.
    void relationWatchReadsAfresh() {
        addCard("A");
        const QString id = CardTables(*m_db).listMetaCards().value(0).id;
        QList<int> sizes;
        Subscription watch = TagTables(*m_db).watchListMetaCardTagRowsByCardIds(
            {id}, [&](QList<MetaCardTagJoinRow> rows) { sizes.append(rows.size()); });
        // The tag and the join row are written after the watch started, so only a fresh read on
        // the re-run can see them.
        TagTables(*m_db).batchCreateOrUpdateTagRow(
            {{.id = QString("t1"), .name = QString("news")}});
        TagTables(*m_db).batchCreateOrUpdateMetaCardTagRow(
            {{.metaCardId = id, .tagId = QString("t1")}});
        settle();
        QCOMPARE(sizes.last(), 1);
        // Several writes may give one or more re-runs; only the last size is fixed.
        QVERIFY(sizes.size() >= 2);
    }
};

QTEST_GUILESS_MAIN(WatchTest)
#include "tst_watch.moc"
