/*
 * Tests the store's table classes and the SQLite layer directly on a new database file per test.
 * Cards, tags, projects, trash and config rows are written through their table classes with fixed
 * times from at(), so the expected orderings are known in advance. The tests cover text decoding,
 * upsert and insert-mode rules, LIKE-based fuzzy listings and their caps, expansion of list
 * parameters, relation joins, and retitle rewrites. They also cover transaction rollback and
 * compacting the file from another thread while this connection keeps reading.
 */
#include "model/Id.h"
#include "store/CardTables.h"
#include "store/ConfigTable.h"
#include "store/MyDatabase.h"
#include "store/ProjectTables.h"
#include "store/Sqlite.h"
#include "store/TagTables.h"
#include "store/TrashTable.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

namespace {

// All times fall on one fixed day at 9:minute, so minute must stay within 0..59 for a valid time.
QDateTime at(int minute) {
    return QDateTime(QDate(2024, 3, 1), QTime(9, minute));
}

QStringList titlesOf(const QList<MetaCardTitleRow>& rows) {
    QStringList titles;
    for (const auto& row : rows) {
        titles.append(row.title);
    }
    return titles;
}

}  // namespace

class QueriesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;

    // A card with a fixed id and update time.
    void card(const QString& id, const QString& title, int minute = 0,
              const QString& content = {}) {
        // Cards get a fixed id and update time, so listings sorted newest first have a known
        // order.
        CardTables(*m_db).createOrUpdateMetaCardRow(
            {.id = id, .title = title, .content = content, .updatedAt = at(minute)});
    }

private slots:
    // Each test starts on its own empty file.
    void init() {
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
    }
    void cleanup() { m_db.reset(); }

    // Texts read from the store decode exactly as QString::fromUtf8 does, whatever the bytes.
    void textDecodesAsFromUtf8_data() {
        // The rows cover empty input, multibyte and four-byte sequences, a byte order mark,
        // invalid and truncated sequences, an embedded zero byte, and long mixed runs.
        QTest::addColumn<QByteArray>("utf8");
        const QByteArray chinese = "\xe6\xb2\xb3\xe6\xb5\x81";  // two characters
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("plain [[text]] $x$");
        QTest::newRow("chinese") << chinese;
        QTest::newRow("ascii runs around chinese")
            << QByteArray(40, 'a') + chinese + QByteArray(17, 'b') + chinese + "c";
        QTest::newRow("outside the BMP") << QByteArray("x\xf0\x9f\x98\x80y");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfstart");
        QTest::newRow("invalid bytes") << QByteArray("a\xff\xfe b \xc0\xaf c \xed\xa0\x80 d");
        QTest::newRow("cut at the end") << QByteArray(20, 'z') + "\xe6\xb2";
        QTest::newRow("zero byte") << QByteArray("a\0b", 3);
        QTest::newRow("long") << QByteArray(5000, 'q') + chinese.repeated(3000);
    }
    void textDecodesAsFromUtf8() {
        QFETCH(QByteArray, utf8);
        // The string_view is built with an explicit size so that the embedded zero byte and the
        // bytes after it are decoded too.
        const QString text =
            sql::decodeText(std::string_view(utf8.constData(), size_t(utf8.size())));
        const QString expected = QString::fromUtf8(utf8);
        QCOMPARE(text, expected);
        QCOMPARE(text.size(), expected.size());
        // Equal capacity and size checks that decoding leaves no spare allocation in the result.
        QCOMPARE(text.capacity(), text.size());
    }

    void insertDefaultsAndUpsertOfGivenColumns() {
        // Without an id the insert generates one of Id::kLength characters, sets createdAt to
        // about now with syncedAt equal to it, and sets syncStatus to 0.
        CardTables(*m_db).createOrUpdateMetaCardRow(
            {.title = QString("A"), .content = QString("a")});
        const MetaCardRow made = CardTables(*m_db).listMetaCards().value(0);
        QCOMPARE(made.id.size(), Id::kLength);
        QVERIFY(qAbs(made.createdAt.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(made.syncedAt, made.createdAt);
        QCOMPARE(made.syncStatus, 0);

        // An update touches exactly the given columns: the insert defaults are not applied.
        CardTables(*m_db).createOrUpdateMetaCardRow(
            {.id = made.id, .title = QString("A2"), .content = QString("b"), .updatedAt = at(30)});
        // retrieveMetaCardRowById returns an optional-like value, dereferenced here because the
        // row is known to exist.
        const MetaCardRow updated = *CardTables(*m_db).retrieveMetaCardRowById(made.id);
        QCOMPARE(updated.title, QStringLiteral("A2"));
        QCOMPARE(updated.content, QStringLiteral("b"));
        QCOMPARE(updated.createdAt, made.createdAt);
        QCOMPARE(updated.syncedAt, made.syncedAt);
        QCOMPARE(updated.updatedAt, at(30));

        // A required column left out fails the insert.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, CardTables(*m_db).createOrUpdateMetaCardRow(
                                                    {.title = QString("no body")}));
        // The failed insert leaves the one earlier card as the only row.
        QCOMPARE(CardTables(*m_db).listMetaCards().size(), 1);
    }

    void fuzzyCardListing_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("exclude");
        QTest::addColumn<QStringList>("titles");
        // Expected titles are in newest-first order (c1 at minute 5 before c2 at minute 4), and
        // LIKE ignores ASCII case.
        QTest::newRow("ascii case ignored")
            << "%APPLE%" << QStringList{} << QStringList{"apple pie", "Apple"};
        // An underscore in the pattern matches any single character, so both "a_c" and "abc"
        // match.
        QTest::newRow("underscore is any one")
            << "%a_c%" << QStringList{} << QStringList{"a_c", "abc"};
        // "%50%%" means any run, then "50", then any run, so "500 g" matches as well as "50% off".
        QTest::newRow("percent is any run")
            << "%50%%" << QStringList{} << QStringList{"50% off", "500 g"};
        QTest::newRow("excluded ids") << "%apple%" << QStringList{"c2"} << QStringList{"apple pie"};
        // Case folding applies only to ASCII, so "É" matches "École" but not "école".
        QTest::newRow("non-ascii case kept") << "%É%" << QStringList{} << QStringList{"École"};
    }
    void fuzzyCardListing() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, exclude);
        QFETCH(QStringList, titles);
        card("c1", "apple pie", 5);
        card("c2", "Apple", 4);
        card("c3", "a_c", 3);
        card("c4", "abc", 2);
        card("c5", "50% off", 1);
        card("c6", "500 g", 0);
        card("c7", "École", 0);
        card("c8", "école", 0);
        QCOMPARE(titlesOf(CardTables(*m_db).listMetaCardsByFuzzyName(pattern, exclude)), titles);
    }

    // The listings stop at their limits: 25 cards are capped at 20, newest first. 60 tags are
    // capped at 50, and with tags 59 and 58 excluded the newest left is tag 57.
    void fuzzyListingsStopAtTheirLimits() {
        QList<TagRowValues> tags;
        for (int i = 0; i < 25; ++i) {
            card(QString("c%1").arg(i), QString("card %1").arg(i), i);
        }
        for (int i = 0; i < 60; ++i) {
            tags.append({.name = QString("tag %1").arg(i), .updatedAt = at(i)});
        }
        TagTables(*m_db).batchCreateOrUpdateTagRow(tags);
        const auto cards = CardTables(*m_db).listMetaCardsByFuzzyName("%card%");
        QCOMPARE(cards.size(), 20);
        QCOMPARE(cards.first().title, QStringLiteral("card 24"));  // most recently updated first
        const auto found = TagTables(*m_db).listTagsByFuzzyName("%tag%", {"tag 59", "tag 58"});
        QCOMPARE(found.size(), 50);
        QCOMPARE(found.first().name, QStringLiteral("tag 57"));
    }

    void listsExpandIntoParameters() {
        card("c1", "A");
        card("c2", "B");
        // An empty list yields no rows rather than a query error.
        QVERIFY(CardTables(*m_db).listMetaCardsByTitles({}).isEmpty());  // "()" is an empty list
        QCOMPARE(CardTables(*m_db).listMetaCardsByTitles({"A", "B", "none"}).size(), 2);
        // "%" matches both cards, and the empty exclusion list excludes nothing.
        QCOMPARE(CardTables(*m_db).listMetaCardsByFuzzyName("%", {}).size(), 2);
        // Beyond SQLite's parameter limit the list travels as one JSON array.
        sqlite3_limit(m_db->connection().handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 3);
        QStringList many = {"x", "y", "A", "z", "B"};
        QCOMPARE(CardTables(*m_db).listMetaCardsByTitles(many).size(), 2);
        QCOMPARE(CardTables(*m_db).listMetaCardsByFuzzyName("%", {"q", "r", "c1"}).size(), 1);
        // No edges exist, so the JSON path returns nothing here.
        QCOMPARE(CardTables(*m_db).listEdgeRowsWithCardByCardIds(many, true).size(), 0);
    }

    void duplicateChecks() {
        card("c1", "A");
        // The card with the given id is left out of the check, so a card's own title is not a
        // duplicate.
        QVERIFY(!CardTables(*m_db).hasDuplicatedTitle("A", "c1"));
        QVERIFY(CardTables(*m_db).hasDuplicatedTitle("A", "other"));
        card("c2", "A");
        QVERIFY(CardTables(*m_db).hasDuplicatedTitle("A", "c1"));
        // With two cards titled "A", a lookup by title throws StoreError, while a title with no
        // card returns an empty result.
        QVERIFY_THROWS_EXCEPTION(StoreError, CardTables(*m_db).retrieveMetaCardRowByTitle("A"));
        QVERIFY(!CardTables(*m_db).retrieveMetaCardRowByTitle("B"));

        ProjectTables(*m_db).createOrUpdateProjectRow({.id = QString("p1"), .name = QString("P")});
        QVERIFY(!ProjectTables(*m_db).hasDuplicatedProjectName("P", "p1"));
        QVERIFY(ProjectTables(*m_db).hasDuplicatedProjectName("P", "p2"));
        QCOMPARE(ProjectTables(*m_db).retrieveProjectsById("p1").name, QStringLiteral("P"));
        // A project written without a tree reads back an empty string.
        QCOMPARE(ProjectTables(*m_db).retrieveProjectsById("p1").tree, QString(""));
        QVERIFY_THROWS_EXCEPTION(StoreError, ProjectTables(*m_db).retrieveProjectsById("p2"));
        // A second project of the same name breaks the unique index and stores nothing.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, ProjectTables(*m_db).createOrUpdateProjectRow({.name = QString("P")}));
        QCOMPARE(ProjectTables(*m_db).listProjectRows().size(), 1);
    }

    void insertModesOfBatches() {
        // A clashing tag name keeps the existing row: t1 stays, t2 is not added, and "other" is
        // inserted, giving two tags.
        TagTables(*m_db).batchCreateOrUpdateTagRow(
            {{.id = QString("t1"), .name = QString("news")}});
        TagTables(*m_db).batchCreateOrUpdateTagRow(
            {{.id = QString("t2"), .name = QString("news")}, {.name = QString("other")}});
        QCOMPARE(TagTables(*m_db).retrieveTagByName("news")->id, QStringLiteral("t1"));
        QCOMPARE(TagTables(*m_db).listTagRows().size(), 2);

        card("c1", "A");
        TagTables(*m_db).batchCreateOrUpdateMetaCardTagRow(
            {{.id = QString("l1"), .metaCardId = QString("c1"), .tagId = QString("t1")}});
        // A clashing card-tag link replaces the existing row, new id included, so c1 still has one
        // link.
        TagTables(*m_db).batchCreateOrUpdateMetaCardTagRow(
            {{.id = QString("l2"), .metaCardId = QString("c1"), .tagId = QString("t1")}});
        const auto links = TagTables(*m_db).listMetaCardTagRowsByCardIds({"c1"});
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].metaCardTag.id, QStringLiteral("l2"));  // replaced, with its id
        QCOMPARE(links[0].tag.name, QStringLiteral("news"));
        QCOMPARE(TagTables(*m_db).listMetaCardTagsByTag("news").size(), 1);
        QCOMPARE(TagTables(*m_db).listTagWithMetaCardCounts().size(), 1);
        QCOMPARE(TagTables(*m_db).listTagWithMetaCardCounts()[0].count, 1);

        const QDateTime first = at(1);
        // A repeated membership keeps the first row: createdAt stays at minute 1, and usedAt stays
        // unset.
        ProjectTables(*m_db).batchCreateOrUpdateMetaCardProjectRow(
            {{.metaCardId = QString("c1"), .projectId = QString("p"), .createdAt = first}});
        ProjectTables(*m_db).batchCreateOrUpdateMetaCardProjectRow(
            {{.metaCardId = QString("c1"), .projectId = QString("p"), .createdAt = at(2)}});
        const auto members = ProjectTables(*m_db).listMetaCardsByProjectId("p");
        QCOMPARE(members.size(), 1);
        QCOMPARE(members[0].createdAt, first);
        QVERIFY(!members[0].usedAt.isValid());
        QCOMPARE(ProjectTables(*m_db).listProjectIdsOfMetaCard("c1"), QStringList{"p"});
    }

    void relationJoins() {
        card("a", "A");
        card("b", "B");
        card("c", "C");
        // a is a child of b; c is a child of a; a link to a missing card is not matched.
        CardTables(*m_db).batchCreateOrUpdateEdgeRow(
            {{.metaCardId = QString("a"), .parentMetaCardId = QString("b")},
             {.metaCardId = QString("c"), .parentMetaCardId = QString("a")},
             {.metaCardId = QString("a"), .parentMetaCardId = QString("gone")}});
        // By default only edges where a is the child are returned, joined to the parent's title.
        // The edge to "gone" has no card, so the join drops it.
        const auto parents = CardTables(*m_db).listEdgeRowsWithCardByCardIds({"a"});
        QCOMPARE(parents.size(), 1);
        QCOMPARE(parents[0].childId, QStringLiteral("a"));
        QCOMPARE(parents[0].parentTitle, QStringLiteral("B"));
        // The flag also returns edges where a is the parent, adding c's edge for two rows.
        const auto both = CardTables(*m_db).listEdgeRowsWithCardByCardIds({"a"}, true);
        QCOMPARE(both.size(), 2);
        QSet<QString> children;
        for (const auto& row : both) {
            children.insert(row.childId);
        }
        QCOMPARE(children, (QSet<QString>{"a", "c"}));

        // a's body refers to b.
        CardTables(*m_db).batchCreateOrUpdateReferenceRow(
            {{.metaCardId = QString("a"), .referenceMetaCardId = QString("b")}});
        const auto refs = CardTables(*m_db).listReferenceRowsWithCardByCardIds({"a"});
        QCOMPARE(refs.size(), 1);
        QCOMPARE(refs[0].referencedId, QStringLiteral("a"));  // the card holding the reference
        QCOMPARE(refs[0].referenceTitle, QStringLiteral("B"));
        // b only receives a reference, so it appears only when the flag includes references
        // pointing to it.
        QCOMPARE(CardTables(*m_db).listReferenceRowsWithCardByCardIds({"b"}).size(), 0);
        QCOMPARE(CardTables(*m_db).listReferenceRowsWithCardByCardIds({"b"}, true).size(), 1);
    }

    void retitleRewritesOnlyReferringCards() {
        card("target", "Old");
        card("linked", "L", 1, "see [[Old]] and [[Old]]");
        card("unlinked", "U", 2, "see [[Old]]");
        CardTables(*m_db).batchCreateOrUpdateReferenceRow(
            {{.metaCardId = QString("linked"), .referenceMetaCardId = QString("target")}});
        // Only cards with a reference row to target are rewritten, every occurrence in them is
        // replaced, and updatedAt is left at minute 1.
        CardTables(*m_db).updateReferencedMetaCardsByChangedTitle("[[Old]]", "[[New]]", "target");
        QCOMPARE(CardTables(*m_db).retrieveMetaCardRowById("linked")->content,
                 QStringLiteral("see [[New]] and [[New]]"));
        QCOMPARE(CardTables(*m_db).retrieveMetaCardRowById("linked")->updatedAt, at(1));
        QCOMPARE(CardTables(*m_db).retrieveMetaCardRowById("unlinked")->content,
                 QStringLiteral("see [[Old]]"));
    }

    void failedTransactionLeavesNothing() {
        card("c1", "A");
        // The 600-character title raises InvalidDataError inside the transaction. This rolls back
        // the earlier delete and tag insert as well, and the transaction ends.
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, m_db->transaction([&] {
            CardTables(*m_db).deleteMetaCardRowById("c1");
            TagTables(*m_db).batchCreateOrUpdateTagRow({{.name = QString("kept?")}});  // joins
            card("c2", QString(600, u'x'));
        }));
        QCOMPARE(CardTables(*m_db).listMetaCards().size(), 1);
        QVERIFY(TagTables(*m_db).listTagRows().isEmpty());
        QVERIFY(!m_db->isInTransaction());

        // transaction returns the lambda's value, here the two cards c1 and c3.
        const int count = m_db->transaction([&] {
            card("c3", "C");
            return int(CardTables(*m_db).listMetaCards().size());
        });
        QCOMPARE(count, 2);
    }

    void deleteProjectWithItsMembers() {
        ProjectTables(*m_db).createOrUpdateProjectRow({.id = QString("p1"), .name = QString("P")});
        ProjectTables(*m_db).batchCreateOrUpdateMetaCardProjectRow(
            {{.metaCardId = QString("c1"), .projectId = QString("p1")},
             {.metaCardId = QString("c2"), .projectId = QString("p1")},
             {.metaCardId = QString("c1"), .projectId = QString("p2")}});
        // Only p1's project row and memberships are removed; c1's membership in p2 stays, and the
        // counts listing returns one entry.
        ProjectTables(*m_db).deleteProjectWithMetaCards("p1");
        QVERIFY(ProjectTables(*m_db).listProjectRows().isEmpty());
        QVERIFY(ProjectTables(*m_db).listMetaCardsByProjectId("p1").isEmpty());
        QCOMPARE(ProjectTables(*m_db).listProjectsWithMetaCardCounts().size(), 1);
    }

    void clearTrashAndVacuum() {
        TrashTable(*m_db).createDeletedMetaCardRow(
            {.id = QString("c1"), .title = QString("A"), .content = QString()});
        // The tags column of a trash row reads back as an empty string when not given.
        QCOMPARE(TrashTable(*m_db).listDeletedMetaCards().value(0).tags, QString(""));
        TrashTable(*m_db).clearTrash();
        // The file is compacted after the trash is emptied, and the trash still reads as empty.
        m_db->vacuum();
        QVERIFY(TrashTable(*m_db).listDeletedMetaCards().isEmpty());
    }

    // The file is compacted through a connection of another thread while this one keeps reading
    // through its own: every read sees the live cards, none fails, the file gives its space back
    // and the rowids the list of all cards sorts by stay.
    void vacuumFileWhileTheMainConnectionReads() {
        // The setup writes 300 live cards and 1500 trashed cards, each with a 4000-character body.
        // Removing rowids divisible by 3 from the 300 card rows leaves the 200 that every read
        // below expects.
        const QString body(4000, u'x');
        for (int i = 0; i < 300; ++i) {
            card(QStringLiteral("live%1").arg(i), QStringLiteral("L%1").arg(i), i % 60, body);
        }
        for (int i = 0; i < 1500; ++i) {
            TrashTable(*m_db).createDeletedMetaCardRow({.id = QStringLiteral("gone%1").arg(i),
                                                        .title = QStringLiteral("G%1").arg(i),
                                                        .content = body});
        }
        // Gaps in the rowids, which a compaction that renumbered rows would close.
        m_db->connection().execute("delete from meta_card_rows where rowid % 3 = 0");
        // Lists "rowid:id" pairs ordered by id, so a changed rowid shows as a differing string.
        auto rowids = [this] {
            QStringList pairs;
            sql::Statement stmt =
                m_db->connection().prepare("select rowid, id from meta_card_rows order by id");
            while (stmt.step()) {
                pairs.append(QString::number(stmt.int64(0)) + u':' + stmt.text(1));
            }
            return pairs;
        };
        const QStringList rowidsBefore = rowids();
        // Emptying the trash frees its pages, and the size is taken before compaction so the
        // shrink can be measured.
        TrashTable(*m_db).clearTrash();
        const QString path = m_db->connection().path();
        const qint64 sizeBefore = QFileInfo(path).size();

        std::future<void> compacting =
            std::async(std::launch::async, [path] { MyDatabase::vacuumFile(path); });
        int reads = 0;
        // The do-while makes at least one read, then keeps reading while polling the future every
        // millisecond.
        do {
            sql::Statement stmt = m_db->connection().prepare("select count(*) from meta_card_rows");
            QVERIFY(stmt.step());
            QCOMPARE(stmt.int64(0), 200);
            ++reads;
        } while (compacting.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready);
        // get rethrows any exception raised on the compacting thread.
        compacting.get();

        QVERIFY(reads > 0);
        QVERIFY(TrashTable(*m_db).listDeletedMetaCards().isEmpty());
        const qint64 sizeAfter = QFileInfo(path).size();
        // The file must shrink to under half its size, and the message prints both sizes if it
        // does not.
        QVERIFY2(sizeAfter < sizeBefore / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(sizeAfter)));
        QCOMPARE(rowids(), rowidsBefore);
    }

    void configUpsertKeepsTimes() {
        // Upserting without times changes the value but keeps updatedAt at minute 1.
        ConfigTable(*m_db).createOrUpdateConfigRow(
            {.id = QString("k"), .value = QString("1"), .createdAt = at(1), .updatedAt = at(1)});
        ConfigTable(*m_db).createOrUpdateConfigRow({.id = QString("k"), .value = QString("2")});
        const ConfigRow row = ConfigTable(*m_db).listConfigRows().value(0);
        QCOMPARE(row.value, QStringLiteral("2"));
        QCOMPARE(row.updatedAt, at(1));
    }
};

QTEST_GUILESS_MAIN(QueriesTest)
#include "tst_queries.moc"
