/*
 * Exercises the database file's life cycle through MyDatabase and the table helpers. It checks
 * lazy creation of the full schema on first use, the exact columns of each table, stepwise
 * upgrades from older user versions with a kept copy of the old file, and the refusal of newer
 * files and of files that are not databases. Further slots check the 512-unit text limit,
 * whole-second local times and awkward text passed as bound values. All files live in one
 * temporary directory reached through path(), and some data-driven slots reuse one file name
 * across their rows, so later rows see what earlier rows wrote.
 */
#include "StoreTestSupport.h"

#include "model/Id.h"
#include "store/AllCardsReader.h"
#include "store/CardTables.h"
#include "store/ConfigTable.h"
#include "store/MyDatabase.h"
#include "store/ProjectTables.h"
#include "store/TagTables.h"
#include "store/UpgradeCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTestSupport;

namespace {
// Info messages caught while captureInfo is installed; a plain function handler can reach only
// shared state like this.
QStringList capturedInfo;
void captureInfo(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only info messages are kept, and nothing is passed on to the previous handler while this one
    // is installed.
    if (type == QtInfoMsg) {
        capturedInfo.append(message);
    }
}
}  // namespace

class SchemaTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // All slots share m_dir, so distinct file names keep them from seeing each other's files.
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    void newFileGetsTheWholeSchema() {
        const QString file = path("fresh.db");
        MyDatabase db(MyDatabase::constructDb(file));
        QVERIFY(!QFile::exists(file));  // nothing happens before the first statement
        // The first read creates the file and its whole schema; an empty list shows the new tables
        // start empty.
        QCOMPARE(CardTables(db).listMetaCards().size(), 0);

        // The comparison is by position, so it fixes the order of the entries as well as their
        // content.
        const QList<MasterRow> rows = masterRows(file);
        const QList<std::pair<QString, QString>> expected = {
            {"table", "meta_card_rows"},
            {"index", "CREATE INDEX meta_card_rows_idx_title ON meta_card_rows(title);"},
            {"index", "CREATE INDEX meta_card_rows_idx_updated_at ON meta_card_rows(updated_at);"},
            {"index", "CREATE INDEX meta_card_rows_idx_created_at ON meta_card_rows(created_at);"},
            {"table", "meta_card_trash_rows"},
            {"index",
             "CREATE INDEX meta_card_trash_rows_idx_title ON meta_card_trash_rows(title);"},
            {"index",
             "CREATE INDEX meta_card_trash_rows_idx_updated_at ON "
             "meta_card_trash_rows(updated_at);"},
            {"index",
             "CREATE INDEX meta_card_trash_rows_idx_created_at ON "
             "meta_card_trash_rows(created_at);"},
            {"table", "tag_rows"},
            {"index", "CREATE INDEX tag_rows_updated_at ON tag_rows(updated_at);"},
            {"index", "CREATE UNIQUE INDEX tag_rows_name ON tag_rows(name);"},
            {"table", "meta_card_tag_rows"},
            {"index",
             "CREATE UNIQUE INDEX meta_card_tag_rows_meta_card_tag ON "
             "meta_card_tag_rows(meta_card_id, tag_id);"},
            {"index", "CREATE INDEX meta_card_tag_rows_tag ON meta_card_tag_rows(tag_id);"},
            {"index", "CREATE INDEX meta_card_rows_updated_at ON meta_card_tag_rows(created_at);"},
            {"table", "edge_rows"},
            {"index",
             "CREATE UNIQUE INDEX edge_rows_meta_card_parent_meta_card ON edge_rows(meta_card_id, "
             "parent_meta_card_id);"},
            {"index", "CREATE INDEX edge_rows_parent_meta_card ON edge_rows(parent_meta_card_id);"},
            {"table", "reference_rows"},
            {"index",
             "CREATE UNIQUE INDEX reference_rows_meta_card_reference_meta_card ON "
             "reference_rows(meta_card_id, reference_meta_card_id);"},
            {"index",
             "CREATE INDEX reference_rows_reference_meta_card ON "
             "reference_rows(reference_meta_card_id);"},
            {"table", "project_rows"},
            {"index", "CREATE INDEX project_rows_updated_at_index ON project_rows(updated_at);"},
            {"index", "CREATE UNIQUE INDEX project_rows_name_index ON project_rows(name);"},
            {"table", "meta_card_project_rows"},
            {"index",
             "CREATE UNIQUE INDEX meta_card_project_rows_meta_card_project_index ON "
             "meta_card_project_rows(meta_card_id, project_id);"},
            {"table", "config_rows"},
        };
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].type, expected[i].first);
            // Indexes are checked by their full statement, which covers columns and uniqueness;
            // tables only by name, since tablesHaveTheirColumns checks their columns.
            if (rows[i].type == u"index") {
                // SQLite keeps the statement without its final semicolon.
                QString statement = expected[i].second;
                statement.chop(1);
                QCOMPARE(rows[i].sql, statement);
            } else {
                QCOMPARE(rows[i].name, expected[i].second);
            }
        }
        // A new file is stamped with user version 3, the same version older files are upgraded to
        // below.
        QCOMPARE(userVersion(file), 3);
    }

    // Name, type, NOT NULL, default and key of every column, as SQLite reports them.
    void tablesHaveTheirColumns_data() {
        // Each row gives a table and its columns joined by '|': name and type, then NN when NOT
        // NULL, =default as SQLite reports it, and pk when part of the key; used_at in
        // meta_card_project_rows is the only nullable column.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("meta_card_rows")
            << "meta_card_rows"
            << "id TEXT NN pk|title TEXT NN|content TEXT NN|created_at INTEGER NN|"
               "updated_at INTEGER NN|sync_status INTEGER NN =0|synced_at INTEGER NN";
        QTest::newRow("meta_card_trash_rows")
            << "meta_card_trash_rows"
            << "id TEXT NN pk|tags TEXT NN|title TEXT NN|content TEXT NN|created_at INTEGER NN|"
               "updated_at INTEGER NN|sync_status INTEGER NN =0|synced_at INTEGER NN";
        QTest::newRow("tag_rows")
            << "tag_rows"
            << "id TEXT NN pk|name TEXT NN|created_at INTEGER NN|updated_at INTEGER NN";
        QTest::newRow("meta_card_tag_rows")
            << "meta_card_tag_rows"
            << "id TEXT NN pk|meta_card_id TEXT NN|tag_id TEXT NN|created_at INTEGER NN";
        QTest::newRow("edge_rows") << "edge_rows"
                                   << "id TEXT NN pk|meta_card_id TEXT NN|parent_meta_card_id TEXT "
                                      "NN|created_at INTEGER NN";
        QTest::newRow("reference_rows")
            << "reference_rows"
            << "id TEXT NN pk|meta_card_id TEXT NN|reference_meta_card_id TEXT NN|created_at "
               "INTEGER NN";
        QTest::newRow("project_rows") << "project_rows"
                                      << "id TEXT NN pk|name TEXT NN|tree TEXT NN =''|created_at "
                                         "INTEGER NN|updated_at INTEGER NN";
        QTest::newRow("meta_card_project_rows") << "meta_card_project_rows"
                                                << "id TEXT NN pk|meta_card_id TEXT NN|project_id "
                                                   "TEXT NN|used_at INTEGER|created_at INTEGER NN";
        QTest::newRow("config_rows")
            << "config_rows"
            << "id TEXT NN pk|value TEXT NN|created_at INTEGER NN|updated_at INTEGER NN";
    }
    void tablesHaveTheirColumns() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const QString file = path("columns.db");
        MyDatabase db(MyDatabase::constructDb(file));
        ConfigTable(db).listConfigRows();
        sql::Statement stmt = db.connection().prepare(
            "SELECT name, type, \"notnull\", dflt_value, pk "
            "FROM pragma_table_info(?)");
        stmt.bind(1, table);
        QStringList described;
        while (stmt.step()) {
            QString column = stmt.text(0) + u' ' + stmt.text(1);
            if (stmt.int64(2))
                column += QLatin1String(" NN");
            if (!stmt.isNull(3))
                column += QLatin1String(" =") + stmt.text(3);
            if (stmt.int64(4))
                column += QLatin1String(" pk");
            described.append(column);
        }
        QCOMPARE(described.join(u'|'), columns);
    }

    void olderFilesClimbEveryLaterStep_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("banners");
        // Entries the step from version 2 adds: the trash table and its three indexes.
        const QStringList trash = {"meta_card_trash_rows", "meta_card_trash_rows_idx_title",
                                   "meta_card_trash_rows_idx_updated_at",
                                   "meta_card_trash_rows_idx_created_at"};
        const QString banner1 = "======= Executing migration from==1 ========";
        const QString banner2 = "======= Executing migration from==2 ========";
        // From version 1 both steps run in order, so the step-2 additions come before the trash
        // entries and both banners are logged.
        QTest::newRow("from 1") << 1 << version2Additions() + trash
                                << QStringList{banner1, banner2};
        QTest::newRow("from 2") << 2 << trash << QStringList{banner2};
    }
    void olderFilesClimbEveryLaterStep() {
        QFETCH(int, version);
        QFETCH(QStringList, added);
        QFETCH(QStringList, banners);
        const QString file = path(version == 1 ? "v1.db" : "v2.db");
        makeFileAtVersion(file, version);
        // Upgrade additions are expected after the entries the old file already had, in the order
        // the steps create them.
        const QStringList before = masterNames(file);

        capturedInfo.clear();
        // While installed, the handler collects the info banners logged as the file is opened and
        // upgraded.
        const QtMessageHandler previous = qInstallMessageHandler(captureInfo);
        {
            MyDatabase db(MyDatabase::constructDb(file));
            TagTables(db).listTagRows();
            TagTables(db).listTagRows();  // opening happens once
        }
        qInstallMessageHandler(previous);

        // One banner per step that ran; if the second read upgraded again, the banners would be
        // doubled.
        QCOMPARE(capturedInfo, banners);
        QCOMPARE(masterNames(file), before + added);
        QCOMPARE(userVersion(file), 3);
    }

    // An upgrade keeps the file as it was next to it; a new file or a current one has nothing
    // to keep.
    void upgradeKeepsACopyOfTheOldFile_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("copied");
        // Version 0 creates no file at all, so the first read makes a new one; the current-version
        // file is made by a first open through MyDatabase.
        QTest::newRow("new file") << 0 << false;
        QTest::newRow("version 1") << 1 << true;
        QTest::newRow("version 2") << 2 << true;
        QTest::newRow("current version") << Schema::kVersion << false;
    }
    void upgradeKeepsACopyOfTheOldFile() {
        QFETCH(int, version);
        QFETCH(bool, copied);
        const QString file =
            path(QByteArray("kept-" + QByteArray::number(version) + ".db").constData());
        if (version == Schema::kVersion) {
            MyDatabase(MyDatabase::constructDb(file)).connection().handle();
        } else if (version > 0) {
            makeFileAtVersion(file, version);
            // A tag row written on a raw connection gives the old file content that the copy must
            // reproduce byte for byte.
            sql::Connection(file).execute(
                "INSERT INTO tag_rows (id, name, created_at, updated_at) VALUES ('t', 'a', 1, 1);");
        }
        QByteArray before;
        // Opening fails when no file exists yet, which leaves before empty.
        if (QFile in(file); in.open(QIODevice::ReadOnly)) {
            before = in.readAll();
        }
        // No copies exist before the first open, so any found afterwards come from this upgrade.
        QVERIFY(UpgradeCopies::of(file).isEmpty());

        MyDatabase db(MyDatabase::constructDb(file));
        TagTables(db).listTagRows();
        QCOMPARE(userVersion(file), Schema::kVersion);

        const QStringList copies = UpgradeCopies::of(file);
        QCOMPARE(copies.size(), copied ? 1 : 0);
        if (copied) {
            const QString name = QFileInfo(copies[0]).fileName();
            // A copy's name is the file's base name, _before_upgrade_, a 12-digit stamp and
            // _from_v with the old version; for version 1 that is kept-1_before_upgrade_, twelve
            // digits, then _from_v1.db.
            QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(
                                            "kept-\\d_before_upgrade_\\d{12}_from_v\\d\\.db"))
                         .match(name)
                         .hasMatch(),
                     qPrintable(name));
            QFile kept(copies[0]);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
            // The copy keeps the old user version while the file itself now has the current one.
            QCOMPARE(userVersion(copies[0]), version);
        }
    }

    void onlyTheLatestCopiesAreKept() {
        const QString file = path("several.db");
        // Copies from earlier upgrades, older than any made now.
        for (const char* stamp : {"200101000000", "200102000000", "200103000000"}) {
            // These are empty files; the checks below look only at their names.
            QFile old(path(QByteArray("several_before_upgrade_") + stamp + "_from_v1.db"));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        // Shares the base name but not the copy pattern, so removing old copies must leave it in
        // place.
        QFile unrelated(path("several_notes.db"));
        QVERIFY(unrelated.open(QIODevice::WriteOnly));
        unrelated.close();
        makeFileAtVersion(file, 2);
        MyDatabase db(MyDatabase::constructDb(file));
        TagTables(db).listTagRows();

        const QStringList copies = UpgradeCopies::of(file);
        // Three stamped copies plus the one this upgrade makes leave 200101000000, the oldest, as
        // the one removed; the list runs oldest first, with the new copy, stamped now, last.
        QCOMPARE(copies.size(), UpgradeCopies::kKept);
        QVERIFY(copies[0].endsWith("several_before_upgrade_200102000000_from_v1.db"));
        QVERIFY(copies[1].endsWith("several_before_upgrade_200103000000_from_v1.db"));
        QVERIFY(copies[2].endsWith("_from_v2.db"));
        QVERIFY(QFile::exists(unrelated.fileName()));
    }

    // The list of all cards reads its links on a second connection; when it is the first use
    // of a file, the schema must be created or upgraded before that connection reads.
    void listOfAllCardsAsFirstUse_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("empty file") << 0;
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
    }
    void listOfAllCardsAsFirstUse() {
        QFETCH(int, version);
        const QString file =
            path(QByteArray("first-use-" + QByteArray::number(version) + ".db").constData());
        if (version == 0) {
            // A zero-byte file is opened by SQLite as an empty database, so the whole schema is
            // created in it.
            QFile empty(file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else {
            makeFileAtVersion(file, version);
            sql::Connection connection(file);
            // Two cards and one edge from b to a give the reader something to list after the
            // upgrade.
            connection.execute(
                "INSERT INTO meta_card_rows (id, title, content, created_at, updated_at, "
                "synced_at) VALUES ('a', 'A', 'x', 1, 2, 0), ('b', 'B', '[[A]]', 1, 3, 0);"
                "INSERT INTO edge_rows (id, meta_card_id, parent_meta_card_id, created_at) "
                "VALUES ('e', 'b', 'a', 1);");
        }
        // Swallows the upgrade banners; their content is not checked here.
        const QtMessageHandler previous = qInstallMessageHandler(captureInfo);
        MyDatabase db(MyDatabase::constructDb(file));
        const AllCardsReader::AllCards all = AllCardsReader(db).listAllCards();
        qInstallMessageHandler(previous);
        // The file reaches version 3, and the edge written at the old version is read back through
        // the links.
        QCOMPARE(userVersion(file), 3);
        QVERIFY(all.links);
        QCOMPARE(all.cards.size(), version == 0 ? 0 : 2);
        // edges is compared as size_t because its size is not an int.
        QCOMPARE(all.links->edges.size(), size_t(version == 0 ? 0 : 1));
    }

    void newerFileIsUsedUnchanged() {
        const QString file = path("v5.db");
        makeFileAtVersion(file, 5);
        // No upgrade runs on a file at version 5, so after the failed read it still has no tables
        // and its user version stays 5.
        MyDatabase db(MyDatabase::constructDb(file));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, CardTables(db).listMetaCards());  // no such table
        QCOMPARE(userVersion(file), 5);
        QVERIFY(masterNames(file).isEmpty());
    }

    void notADatabaseFailsAndIsLeftAlone() {
        const QString file = path("notes.txt");
        // Repeated into a file of several kilobytes whose bytes must come through untouched.
        const QByteArray text = QByteArray("These are my notes, not a database.\n").repeated(200);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        MyDatabase db(MyDatabase::constructDb(file));
        try {
            CardTables(db).listMetaCards();
            QFAIL("a text file opened as a database");
        } catch (const DatabaseError& error) {
            QCOMPARE(error.code(), 26);  // SQLITE_NOTADB
            QCOMPARE(error.message(), QStringLiteral("file is not a database"));
        }
        // A second, different read fails the same way, so the failed open is not remembered as a
        // success.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 TagTables(db).listTagRows());  // and again, still refused
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), text);
        // Only the original file matches notes.txt*, so no journal, copy or other file was left
        // beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({"notes.txt*"}, QDir::Files).size(), 1);
    }

    void textLimitCountsUtf16Units_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("stored");
        // The limit is 512 QString code units: 512 letters fit and 513 do not.
        QTest::newRow("512 letters") << QString(512, u'a') << true;
        QTest::newRow("513 letters") << QString(513, u'a') << false;
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two code units
        // Each emoji counts as two units, so 256 of them fit exactly and one more letter goes
        // over.
        QTest::newRow("256 emoji = 512 units") << emoji.repeated(256) << true;
        QTest::newRow("256 emoji and a letter") << emoji.repeated(256) + u'a' << false;
    }
    void textLimitCountsUtf16Units() {
        QFETCH(QString, title);
        QFETCH(bool, stored);
        MyDatabase db(MyDatabase::constructDb(path("limit.db")));
        // limit.db is reused by every data row, so a new id keeps the rows apart.
        const QString id = Id::newId();
        try {
            CardTables(db).createOrUpdateMetaCardRow(
                {.id = id, .title = title, .content = QString("body")});
            QVERIFY(stored);
            QCOMPARE(CardTables(db).retrieveMetaCardRowById(id)->title, title);
        } catch (const InvalidDataError& error) {
            // A refused write leaves no row behind for that id.
            QVERIFY(!stored);
            QCOMPARE(error.message(), QStringLiteral("Must at most be 512 characters long."));
            QVERIFY(!CardTables(db).retrieveMetaCardRowById(id));
        }
    }

    // One long name refuses the whole batch, and every checked column refuses the same way.
    void overlongTextRefusesTheWholeWrite() {
        MyDatabase db(MyDatabase::constructDb(path("limit2.db")));
        const QString tooLong(513, u'x');
        QVERIFY_THROWS_EXCEPTION(InvalidDataError,
                                 TagTables(db).batchCreateOrUpdateTagRow(
                                     {{.name = QString("fine")}, {.name = tooLong}}));
        QVERIFY(TagTables(db).listTagRows().isEmpty());
        TagTables(db).batchCreateOrUpdateTagRow({{.name = QString("fine")}});
        QVERIFY_THROWS_EXCEPTION(
            InvalidDataError,
            TagTables(db).updateTagRowName("fine", tooLong, QDateTime::currentDateTime()));
        QCOMPARE(TagTables(db).listTagRows().value(0).name, QStringLiteral("fine"));
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, ConfigTable(db).createOrUpdateConfigRow(
                                                       {.id = tooLong, .value = QString("v")}));
        QVERIFY_THROWS_EXCEPTION(InvalidDataError,
                                 ProjectTables(db).createOrUpdateProjectRow({.name = tooLong}));
        // Both refused writes left their tables empty.
        QVERIFY(ConfigTable(db).listConfigRows().isEmpty());
        QVERIFY(ProjectTables(db).listProjectRows().isEmpty());
    }

    void timesAreWholeLocalSeconds() {
        MyDatabase db(MyDatabase::constructDb(path("times.db")));
        const QDateTime written(QDate(2023, 5, 1), QTime(10, 20, 30, 999));
        CardTables(db).createOrUpdateMetaCardRow({.id = QString("c1"),
                                                  .title = QString("t"),
                                                  .content = QString(),
                                                  .createdAt = written});
        const MetaCardRow row = *CardTables(db).retrieveMetaCardRowById("c1");
        // The 999 milliseconds are dropped rather than rounded up: 10:20:30.999 reads back as
        // 10:20:30, in local time.
        QCOMPARE(row.createdAt, QDateTime(QDate(2023, 5, 1), QTime(10, 20, 30)));
        QCOMPARE(row.createdAt.timeSpec(), Qt::LocalTime);
    }

    // Titles are bound, never part of the SQL text.
    void awkwardTextIsStoredAndFoundAsTyped_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("quotes") << "it's \"quoted\"";
        QTest::newRow("comment") << "a -- b";
        // This text would end the statement and drop the table if it were part of the SQL; the
        // reads below still find the table and the row.
        QTest::newRow("statement end") << "x'); DROP TABLE meta_card_rows; --";
        // % and _ are SQL LIKE wildcards; the list lookup must still match only this exact title.
        QTest::newRow("percent") << "100% _sure_";
        // An embedded NUL and newline must survive the round trip in full.
        QTest::newRow("nul and newline") << QString("line\nnext") + QChar(0) + "end";
    }
    void awkwardTextIsStoredAndFoundAsTyped() {
        QFETCH(QString, title);
        // awkward.db is shared by all data rows, so earlier titles are present and a count of one
        // shows that only the exact title matched.
        MyDatabase db(MyDatabase::constructDb(path("awkward.db")));
        const QString id = Id::newId();
        CardTables(db).createOrUpdateMetaCardRow({.id = id, .title = title, .content = title});
        const auto row = CardTables(db).retrieveMetaCardRowByTitle(title);
        QVERIFY(row);
        QCOMPARE(row->id, id);
        QCOMPARE(row->content, title);
        QCOMPARE(CardTables(db).listMetaCardsByTitles({title}).size(), 1);
    }
};

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
