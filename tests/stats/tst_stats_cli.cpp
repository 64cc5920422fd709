/*
 * Runs the CLI's stats command as a child process against a small card database and checks its
 * JSON output, its text output, and the exit codes and error messages for bad arguments.
 * initTestCase builds that database once in a temporary directory through the card repository,
 * then rewrites each card's updated time so the counts by day are fixed. Every later test function
 * reads that same file. The binary's path comes from the CARDLOOM_CLI macro, and each run passes a
 * fixed --now so the results do not follow the clock.
 */
#include "model/MetaCard.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// cardloom-cli stats, run as a separate process over a small stored collection.
class StatsCliTest : public QObject {
    Q_OBJECT

private:
    // Kept for the whole object's life, so the database file built in initTestCase stays on disk
    // for every later test function.
    QTemporaryDir m_dir;
    QString m_path;

    struct Run {
        int exitCode;
        QByteArray out;
        QString err;
    };
    static Run stats(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(CARDLOOM_CLI), QStringList{"stats"} + args);
        // Waits up to 60 seconds; a run that does not end by then gives -1 and no output, so the
        // checks fail instead of the test hanging.
        if (!process.waitForFinished(60000)) {
            return {-1, {}, {}};
        }
        // A crashed process reports -2, apart from the codes 0, 1 and 2 the tests expect.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    // Local time on the given day of the month, on the hour; at(10, 9) is 09:00 on the 10th.
    static QDateTime at(int day, int hour) {
        return QDateTime(QDate(2024, 6, day), QTime(hour, 0));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath("cards.db");
        MyDatabase database(MyDatabase::constructDb(m_path));
        MemoryDraftStorage drafts;
        MetaCardRepository repository(database, drafts);
        // C on Sunday the 16th; A on Monday the 10th, edited on the 12th, refers to C; B, also
        // on the 10th, is A's child.
        const MetaCard c{.id = "c", .title = "C", .createdAt = at(16, 8)};
        const MetaCard a{
            .id = "a", .title = "A", .content = "[[C]]", .createdAt = at(10, 9), .references = {c}};
        const MetaCard b{.id = "b", .title = "B", .createdAt = at(10, 18), .from = {a}};
        for (const MetaCard& card : {c, a, b}) {
            repository.createOrUpdateMetaCard(card);
            // Saving stamps its own updated time; setting it back to the creation time makes each
            // card count as updated on the day it was created.
            CardTables(database).updateMetaCardRowUpdatedAt(card.id, *card.createdAt);
        }
        // Moves A's edit to the 12th, so the updated counts become one each on the 10th (B), the
        // 12th (A) and the 16th (C).
        CardTables(database).updateMetaCardRowUpdatedAt("a", at(12, 10));
        // Closed before the CLI process opens the same file.
        database.close();
    }

    void json() {
        // With now on the 20th and the first card on the 10th, usageDays is 10; three cards give 3
        // / 10 = 0.3 cards a day, and the one link and the one reference give 0.1 each.
        const Run run = stats({"--db", m_path, "--json", "--now", "2024-06-20T12:00:00"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QVERIFY(run.out.endsWith('\n'));
        // The whole document is printed on a single line that ends in a newline.
        QCOMPARE(run.out.count('\n'), 1);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Daily ranges carry a running total: 2 cards on the 10th, then 1 more on the 16th for a
        // total of 3.
        const QJsonObject expected = QJsonDocument::fromJson(R"({
            "cards": 3,
            "firstCreatedDate": "2024-06-10",
            "heatMapStartDate": "2024-06-10T00:00:00",
            "heatMapDays": 1800,
            "usageDays": 10,
            "links": 1,
            "references": 1,
            "createdCardsPerDay": 0.3,
            "createdLinksPerDay": 0.1,
            "createdReferencesPerDay": 0.1,
            "createdCountByDay": {"2024-06-10": 2, "2024-06-16": 1},
            "updatedCountByDay": {"2024-06-10": 1, "2024-06-12": 1, "2024-06-16": 1},
            "heatMapDatasets": {"2024-06-10": 2, "2024-06-12": 1, "2024-06-16": 1},
            "createdRangesByDay": [{"date": "2024-06-10", "count": 2, "total": 2},
                                   {"date": "2024-06-16", "count": 1, "total": 3}],
            "createdRangesByWeek": [{"date": "2024-06-09", "count": 3, "total": 0}],
            "createdRangesByMonth": [{"date": "2024-06-01", "count": 3, "total": 0}],
            "createdRangesByYear": [{"date": "2024-01-01", "count": 3, "total": 0}]
        })")
                                         .object();
        // A typo in the raw string would parse to an empty object; this keeps the comparison from
        // passing on nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(document.object(), expected);
    }

    void text() {
        const Run run = stats({"--db", m_path, "--now", "2024-06-20T12:00:00"});
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        // Text output gives one "name: value" line per figure, in the same order as the JSON keys.
        QVERIFY2(out.startsWith("cards: 3\nfirstCreatedDate: 2024-06-10\n"
                                "heatMapStartDate: 2024-06-10T00:00:00\nheatMapDays: 1800\n"
                                "usageDays: 10\nlinks: 1\nreferences: 1\n"
                                "createdCardsPerDay: 0.3\n"),
                 qPrintable(out));
        // A range list prints its bucket count, then one indented line per bucket with its date,
        // count and running total.
        QVERIFY2(out.contains("\ncreatedRangesByDay: 2 buckets\n  2024-06-10 2 2\n"
                              "  2024-06-16 1 3\n"),
                 qPrintable(out));
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Usage errors exit with 2 and a database file that cannot be opened exits with 1;
        // badArguments also requires standard output to stay empty in each case.
        QTest::newRow("no database") << QStringList{"--json"} << 2 << "Usage:";
        QTest::newRow("unknown option") << QStringList{"--db", "x.db", "--csv"} << 2 << "Usage:";
        QTest::newRow("time not ISO 8601")
            << QStringList{"--db", "x.db", "--now", "yesterday"} << 2 << "not an ISO 8601 time";
        QTest::newRow("missing file")
            << QStringList{"--db", "/nonexistent/cards.db"} << 1 << "no such file";
    }

    void badArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = stats(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(StatsCliTest)
#include "tst_stats_cli.moc"
