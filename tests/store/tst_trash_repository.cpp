/*
 * Tests the trash store against a real SQLite file in a temporary folder: tag parsing, moving a
 * card to the trash and back, bad rows, clearing and compacting, and a TrashKeeper that keeps a
 * list of trashed cards current. init gives each test case a fresh file and fresh repositories
 * built on it, and cleanup drops them in the reverse order, the database last. The helpers write
 * through the repositories inside one transaction, as the screens do, and trashed() reads the
 * current trash through a watch that is dropped at once. The Mirror listener replays the keeper's
 * announced steps on its own id list, so a test can check that those steps alone rebuild the kept
 * list.
 */
#include "model/CardListListener.h"
#include "model/Id.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TrashKeeper.h"
#include "store/TrashRepository.h"
#include "store/TrashTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// Replays the steps a kept list announces on a list of ids, checking each one where it is
// announced, and counts the reads of everything.
class Mirror : public CardListListener {
public:
    const QList<MetaCard>* kept = nullptr;  // the list whose steps are announced
    // The ids as rebuilt from the announced steps alone; finished compares them with the kept
    // list.
    QStringList ids;
    // Counts whole reads of the list (aboutToReplaceAll), as against single steps.
    int replacements = 0;
    // Counts insert, remove and change steps, so a test can bound how much one write cost.
    int steps = 0;
    // One message per broken check; empty when every step matched the kept list.
    QStringList faults;

    void aboutToReplaceAll(const QList<MetaCard>&) override { ++replacements; }
    // A whole replacement is not replayed step by step; the ids are copied straight from the kept
    // list.
    void replacedAll() override { ids = idsOf(*kept); }
    void aboutToInsert(qsizetype at, qsizetype count) override {
        // Only single-row insertions pass; `at` may equal the size, which is an append at the end.
        expect(at >= 0 && at <= ids.size() && count == 1, "insertion out of range");
        // The new card exists in the kept list only after inserted(), so its place is held until
        // then.
        m_at = at;
    }
    void inserted() override {
        ++steps;
        ids.insert(m_at, (*kept)[m_at].id);
    }
    void aboutToRemove(qsizetype at) override {
        // Checked before the removal, while the kept list still holds the card: the same id must
        // sit at that place in both lists.
        expect(at >= 0 && at < ids.size() && (*kept)[at].id == ids[at], "removal of another card");
        m_at = at;
    }
    void removed() override {
        ++steps;
        ids.removeAt(m_at);
    }
    void changed(qsizetype at) override {
        expect(at >= 0 && at < ids.size() && (*kept)[at].id == ids[at], "change of another card");
        ++steps;
    }
    // After a batch of steps the replayed ids must equal the kept list, in order.
    void finished(bool) override { expect(ids == idsOf(*kept), "the steps do not give the list"); }

    static QStringList idsOf(const QList<MetaCard>& cards) {
        QStringList out;
        for (const MetaCard& card : cards) {
            out.append(card.id);
        }
        return out;
    }

private:
    // Records the fault instead of failing here, so the test reports every fault together through
    // QVERIFY2.
    void expect(bool ok, const char* what) {
        if (!ok) {
            faults.append(QString::fromUtf8(what));
        }
    }

    // The place named by the last aboutToInsert or aboutToRemove, used by the inserted() or
    // removed() that follows.
    qsizetype m_at = 0;
};

// A fixed UTC moment plus `minute` minutes, so rows sort the same on every run; at(3) is three
// minutes after at(0).
QDateTime at(int minute) {
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()).addSecs(minute * 60);
}

}  // namespace

class TrashRepositoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<MyDatabase> m_db;
    MemoryDraftStorage m_drafts;
    std::unique_ptr<MetaCardRepository> m_cards;
    std::unique_ptr<TrashRepository> m_trash;

    // As the card view does it: copy to the trash, then remove, in one transaction.
    void moveToTrash(const MetaCard& card) {
        // One transaction makes the copy and the removal happen together, and watchers hear of
        // both once, when it ends.
        m_db->transaction([&] {
            m_trash->createDeletedMetaCard(card);
            m_cards->deleteMetaCardById(card.id);
        });
    }
    // As the trash screen does it.
    void restore(const MetaCard& card) {
        // Dropping the trash row and recreating the live card in one transaction, so neither list
        // ever shows the card twice or not at all.
        m_db->transaction([&] {
            m_trash->deleteDeletedMetaCardById(card.id);
            m_cards->createOrUpdateMetaCard(card);
        });
    }
    // A trash row deleted at `minute`, with a body that names it.
    void trashRow(const QString& id, int minute) {
        // Written straight to the table, past TrashRepository; the upper-cased id as title and
        // "body of" + id let shown() tell rows apart.
        TrashTable(*m_db).createDeletedMetaCardRow({.id = id,
                                                    .title = id.toUpper(),
                                                    .content = QStringLiteral("body of ") + id,
                                                    .createdAt = at(0),
                                                    .updatedAt = at(minute)});
    }
    // "id: title / body" of each card, in order: what the trash screen shows.
    static QStringList shown(const QList<MetaCard>& cards) {
        QStringList out;
        for (const MetaCard& card : cards) {
            // A missing updatedAt prints as "-", so a row that lost its time shows up as a
            // difference.
            out.append(QStringLiteral("%1: %2 / %3 @%4")
                           .arg(card.id, card.title, card.content.toString(),
                                card.updatedAt ? card.updatedAt->toString(Qt::ISODate) : "-"));
        }
        return out;
    }
    QList<MetaCard> trashed() {
        QList<MetaCard> cards;
        // The watch delivers its first read during this call, so `cards` is filled before the
        // subscription goes out of scope and ends.
        Subscription watch =
            m_trash->watchListDeletedMetaCard([&](QList<MetaCard> c) { cards = c; });
        return cards;
    }

private slots:
    void init() {
        // A new id per test case names a new file, so no case reads rows another case left in the
        // shared folder.
        m_path = m_dir.filePath(Id::newId() + ".db");
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_path));
        m_cards = std::make_unique<MetaCardRepository>(*m_db, m_drafts);
        m_trash = std::make_unique<TrashRepository>(*m_db);
    }
    void cleanup() {
        m_trash.reset();
        m_cards.reset();
        m_db.reset();
    }

    void parseTags_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("reported");
        // Empty text means no tags and is not reported; only a JSON array of strings gives tags,
        // every other text is reported.
        QTest::newRow("empty") << "" << QStringList{} << false;
        QTest::newRow("array") << R"(["a","b"])" << QStringList{"a", "b"} << false;
        QTest::newRow("not json") << "a,b" << QStringList{} << true;
        QTest::newRow("object") << R"({"a":1})" << QStringList{} << true;
        QTest::newRow("numbers") << "[1,2]" << QStringList{} << true;
    }
    void parseTags() {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QFETCH(bool, reported);
        if (reported) {
            // The message names the text and the card id passed below, "c1".
            QTest::ignoreMessage(QtInfoMsg,
                                 qPrintable("Parsing tag error for " + text + " of card: c1"));
        }
        QCOMPARE(TrashRepository::parseTags(text, "c1"), tags);
    }

    void deleteAndRestoreACard() {
        const MetaCard parent{.title = "P", .content = "body", .tags = {"a", "b"}};
        m_cards->createOrUpdateMetaCard(parent);
        const MetaCard child{
            .title = "C", .content = "", .from = {MetaCardReference(parent.id, "P")}};
        m_cards->createOrUpdateMetaCard(child);
        // Read back from the store so it carries the id, createdAt and the child in `to`, as the
        // card view would pass it.
        const MetaCard stored = *m_cards->retrieveMetaCardById(parent.id);

        moveToTrash(stored);
        QVERIFY(!m_cards->retrieveMetaCardById(parent.id));
        // A card's tags come back in an order the store leaves to SQLite.
        QStringList storedTags = TrashRepository::parseTags(
            TrashTable(*m_db).listDeletedMetaCards().value(0).tags, parent.id);
        // Sorted before comparing, since the stored order is left to SQLite.
        storedTags.sort();
        QCOMPARE(storedTags, (QStringList{"a", "b"}));
        const QList<MetaCard> inTrash = trashed();
        QCOMPARE(inTrash.size(), 1);
        QCOMPARE(inTrash[0].id, parent.id);
        QStringList trashedTags = inTrash[0].tags;
        trashedTags.sort();
        QCOMPARE(trashedTags, (QStringList{"a", "b"}));
        QCOMPARE(inTrash[0].createdAt, stored.createdAt);
        // The trash copy keeps no links in either direction.
        QVERIFY(inTrash[0].from.isEmpty() && inTrash[0].to.isEmpty());

        // A tag renamed meanwhile comes back under its old name, as a new tag row.
        m_cards->updateNameOfTagRow("a", "renamed");
        restore(inTrash[0]);
        QVERIFY(trashed().isEmpty());
        const MetaCard back = *m_cards->retrieveMetaCardById(parent.id);
        QCOMPARE(back.title, QStringLiteral("P"));
        QCOMPARE(back.content, QStringLiteral("body"));
        QCOMPARE(back.createdAt, stored.createdAt);
        QCOMPARE(back.to.size(), 1);  // the child's link was never deleted
        QCOMPARE(back.to[0].title(), QStringLiteral("C"));
        QStringList tags = back.tags;
        tags.sort();
        QCOMPARE(tags, (QStringList{"a", "b"}));
        // The renamed tag row still exists beside the restored "a".
        QVERIFY(m_cards->retrieveTagIdByName("renamed"));
    }

    void cardWithoutTagsAndABadRow() {
        moveToTrash({.title = "plain", .content = ""});
        // A card without tags is stored with an empty string, not an empty array.
        QCOMPARE(TrashTable(*m_db).listDeletedMetaCards().value(0).tags, QString(""));
        // Tags that are not JSON, to check that parsing them does not stop the listing.
        TrashTable(*m_db).createDeletedMetaCardRow({.id = QString("bad"),
                                                    .tags = QString("{oops"),
                                                    .title = QString("B"),
                                                    .content = QString()});
        // The message names the bad row by its id.
        QTest::ignoreMessage(QtInfoMsg, "Parsing tag error for {oops of card: bad");
        const QList<MetaCard> cards = trashed();
        QCOMPARE(cards.size(), 2);  // one bad row never stops the list
    }

    // The rows go at once; the file gives its space back only when it is compacted, which the
    // trash screen does off the window's thread.
    void clearEmptiesThenCompactingShrinks() {
        m_db->transaction([&] {
            // 200 rows of 2000 characters each, about 400,000 characters, so the shrink after
            // compacting is well above the file's fixed size.
            for (int i = 0; i < 200; ++i) {
                m_trash->createDeletedMetaCard(
                    {.title = QString("t%1").arg(i), .content = QString(2000, u'x')});
            }
        });
        const qint64 before = QFileInfo(m_path).size();
        m_trash->clear();
        QVERIFY(trashed().isEmpty());
        // Clearing frees pages inside the file but leaves its size as it was.
        QCOMPARE(QFileInfo(m_path).size(), before);
        MyDatabase::vacuumFile(m_path);
        // Compacting must give back most of the space: the file ends below a quarter of its size
        // before.
        QVERIFY(QFileInfo(m_path).size() < before / 4);
        QVERIFY(trashed().isEmpty());
        m_trash->clear();  // an empty trash is fine too
    }

    // The first read runs on another thread; what is written while it runs is in the list
    // when it arrives.
    void keptTrashIsReadOffThisThreadAndCatchesUp() {
        for (int i = 0; i < 40; ++i) {
            // i % 7 gives minutes 0 to 6, so about six rows share each minute and their order
            // within a minute must stay stable.
            trashRow(QStringLiteral("c%1").arg(i), i % 7);  // many deleted in the same minute
        }
        Mirror mirror;
        TrashKeeper watched(*m_db, *m_trash, mirror);
        // Set after the keeper exists, since it points at the keeper's own list.
        mirror.kept = &watched.cards();
        bool loaded = false;
        watched.start([&] { loaded = true; });
        // start returns before the read is done: the list is still empty and loading.
        QVERIFY(watched.isLoading());
        QVERIFY(watched.cards().isEmpty());

        // Three writes made while the first read runs: c5 gone, "late" added, c9 moved to minute
        // 30; 40 - 1 + 1 leaves 40 rows.
        m_trash->deleteDeletedMetaCardById(QStringLiteral("c5"));
        trashRow(QStringLiteral("late"), 3);
        trashRow(QStringLiteral("c9"), 30);  // deleted again
        // QTRY_VERIFY turns the event loop until the load callback has run.
        QTRY_VERIFY(loaded);
        QVERIFY(!watched.isLoading());
        // Lets notifications of the writes above reach the keeper, so its list matches a fresh
        // read.
        QCoreApplication::processEvents();
        QCOMPARE(shown(watched.cards()), shown(trashed()));
        QCOMPARE(watched.cards().size(), 40);
        QVERIFY2(mirror.faults.isEmpty(), qPrintable(mirror.faults.join(u", ")));
        // One whole read only: the writes made during the load were caught up in steps, not by
        // reading everything again.
        QCOMPARE(mirror.replacements, 1);
    }

    // Writes that name their rows are patched into the kept list, the other rows staying where
    // they are; a write that names none reads the whole trash again.
    void keptTrashFollowsWrites_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("readsEverything");
        QTest::newRow("restore one") << "restore" << false;
        QTest::newRow("delete one for good") << "forget" << false;
        QTest::newRow("a card deleted") << "delete" << false;
        QTest::newRow("a card deleted again") << "again" << false;
        QTest::newRow("a row rewritten in place") << "rewrite" << false;
        QTest::newRow("the trash emptied") << "clear" << true;
        QTest::newRow("the file replaced") << "replaced" << true;
    }
    void keptTrashFollowsWrites() {
        QFETCH(QString, write);
        QFETCH(bool, readsEverything);
        for (int i = 0; i < 30; ++i) {
            // 30 rows over minutes 0 to 4, plus one live card that is not in the trash.
            trashRow(QStringLiteral("c%1").arg(i), i % 5);
        }
        const MetaCard live{.title = "live", .content = "alive"};
        m_cards->createOrUpdateMetaCard(live);
        // Delivers the live card's creation now, so it is not taken for the write under test.
        m_db->flushNotifications();

        Mirror mirror;
        TrashKeeper keeper(*m_db, *m_trash, mirror);
        mirror.kept = &keeper.cards();
        bool loaded = false;
        keeper.start([&] { loaded = true; });
        QTRY_VERIFY(loaded);
        const QStringList before = Mirror::idsOf(keeper.cards());
        QCOMPARE(before.size(), 30);
        // A row in the middle of the list, so moving or dropping it shows whether its neighbours
        // keep their order.
        const QString middle = before[12];

        if (write == "restore") {
            const MetaCard card = keeper.cards()[12];
            restore(card);
        } else if (write == "forget") {
            m_trash->deleteDeletedMetaCardById(middle);
        } else if (write == "delete") {
            // Adds one row, the live card, to the trash.
            moveToTrash(*m_cards->retrieveMetaCardById(live.id));
        } else if (write == "again") {
            // The same id with a later time: the row is written again.
            trashRow(middle, 60);
        } else if (write == "rewrite") {
            const MetaCard& card = keeper.cards()[12];
            // Same id and time with a new title: the row keeps its place and only its content
            // changes.
            TrashTable(*m_db).createDeletedMetaCardRow({.id = middle,
                                                        .title = QStringLiteral("new title"),
                                                        .content = card.content.toString(),
                                                        .updatedAt = card.updatedAt});
        } else if (write == "clear") {
            m_trash->clear();
        } else {
            // Names no rows, so the keeper can only read the whole trash again.
            m_db->notifyEveryTableChanged();
        }
        // The comparisons below run without the event loop, so this flush is what brings the write
        // to the keeper.
        m_db->flushNotifications();

        QCOMPARE(shown(keeper.cards()), shown(trashed()));
        QVERIFY2(mirror.faults.isEmpty(), qPrintable(mirror.faults.join(u", ")));
        // One read for the load, plus one more only for the writes that name no rows.
        QCOMPARE(mirror.replacements, readsEverything ? 2 : 1);
        if (!readsEverything) {
            // A row written again may take a removal and an insertion; no case here needs more
            // than two steps.
            QVERIFY(mirror.steps <= 2);
            // Every other row keeps its place relative to the rest.
            QStringList others = Mirror::idsOf(keeper.cards());
            QStringList othersBefore = before;
            // The moved or added rows are taken out of both lists before comparing the order of
            // the rest.
            for (const QString& id : {middle, live.id}) {
                others.removeAll(id);
                othersBefore.removeAll(id);
            }
            QCOMPARE(others, othersBefore);
        }
    }
};

QTEST_GUILESS_MAIN(TrashRepositoryTest)
#include "tst_trash_repository.moc"
