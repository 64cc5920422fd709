/*
 * Runs the command-line program as separate processes on collections it first makes with its own
 * generate command, and judges backup, restore, Markdown export and import by exit code, standard
 * output and error, and by table rows or dumps of the files. run is the single way a process is
 * started; cli points it at the program, and generated and dump build on cli. A failed generate
 * gives an empty path and a failed dump gives an error text, so both show up in the checks that
 * follow. All tests share one temporary folder, so each one names its files apart.
 */
#include "BackupTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace BackupTestSupport;

// cardloom-cli backup, restore and export-md, run as separate processes on generated
// collections.
class BackupCliTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is not emptied between tests; names such as
    // live-text.db and live-empty.db keep the data rows of one test apart.
    QTemporaryDir m_dir;

    // exitCode is -1 when the process did not end within the wait, -2 when it crashed, and
    // otherwise the program's own code.
    struct Run {
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    // Output is read only after the process ends; after a timeout both byte arrays are empty.
    static Run run(const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(120000)) {
            return {-1, {}, {}};
        }
        // A crashed process has no meaningful exit code, so it becomes -2, which none of the 0, 1
        // or 2 checks below accepts.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }
    // CARDLOOM_CLI is a compile-time definition holding the program's path.
    static Run cli(const QStringList& args) { return run(QStringLiteral(CARDLOOM_CLI), args); }

    QString generated(const QString& name, int cards, int seed) {
        const QString path = m_dir.filePath(name);
        const Run made = cli({"generate", "--cards", QString::number(cards), "--seed",
                              QString::number(seed), "--out", path});
        // An empty path makes the caller's isEmpty check or its later reads fail instead of using
        // a half-made file.
        return made.exitCode == 0 ? path : QString();
    }
    static QByteArray dump(const QString& path) {
        const Run dumped = cli({"dump", "--db", path});
        // The error text makes a comparison of two dumps fail with the reason, rather than pass on
        // two empty outputs.
        return dumped.exitCode == 0 ? dumped.out : "dump failed: " + dumped.err;
    }

private slots:
    void backupThenRestoreGivesBackEverything() {
        const QString original = generated("original.db", 300, 7);
        QVERIFY(!original.isEmpty());
        const QString other = generated("other.db", 120, 8);
        const auto originalRows = tableRows(original);
        // Trash, projects and pins are part of what comes back.
        QVERIFY(!originalRows["meta_card_trash_rows"].isEmpty());
        QVERIFY(!originalRows["meta_card_project_rows"].isEmpty());

        const Run backup = cli({"backup", "--db", original, "--out", m_dir.path()});
        QCOMPARE(backup.exitCode, 0);
        // backup prints the path of the file it wrote; the name is cardloom_ followed by 12
        // digits.
        const QString copy = QString::fromUtf8(backup.out).trimmed();
        QVERIFY(QRegularExpression("/cardloom_\\d{12}\\.db$").match(copy).hasMatch());
        QCOMPARE(tableRows(copy), originalRows);

        // Kept to check that the copy restore leaves behind is byte for byte the file it replaced.
        const QByteArray otherBefore = fileBytes(other);
        const Run restore = cli({"restore", "--db", other, "--from", copy});
        QCOMPARE(restore.exitCode, 0);
        QCOMPARE(dump(other), dump(original));
        QCOMPARE(tableRows(other), originalRows);
        // The database it replaced is kept next to it, as it was.
        const QString previous = QString::fromUtf8(restore.out).trimmed();
        // restore prints that copy's path; its name starts with the replaced file's base name,
        // here other.
        QVERIFY(previous.contains("/other_before_restore_"));
        QCOMPARE(fileBytes(previous), otherBefore);
    }

    void restoreRefusesWhatIsNoBackup_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << QByteArray("notes\n") << "Not valid backup file of cardloom";
        QTest::newRow("empty") << QByteArray() << "The file is empty or cannot be read";
    }
    void restoreRefusesWhatIsNoBackup() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The data tag in the name gives each row its own live file in the shared folder.
        const QString live = generated(QString("live-%1.db").arg(QTest::currentDataTag()), 20, 3);
        const QString offered = m_dir.filePath("offered.txt");
        writeFile(offered, content);
        const QByteArray before = fileBytes(live);
        const Run restore = cli({"restore", "--db", live, "--from", offered});
        QCOMPARE(restore.exitCode, 1);
        QVERIFY2(restore.err.contains(message.toUtf8()), restore.err.constData());
        // A refused restore leaves the live file unchanged byte for byte.
        QCOMPARE(fileBytes(live), before);
    }

    void exportWritesOneEntryPerCard() {
        const QString db = generated("cards.db", 250, 11);
        const QString folder = m_dir.filePath("out");
        QVERIFY(QDir().mkpath(folder));
        const Run exported = cli({"export-md", "--db", db, "--out", folder});
        QCOMPARE(exported.exitCode, 0);
        // export-md reports its card count; 250 is the count given to generate.
        QCOMPARE(exported.out, "cards: 250\n");
        const QStringList archives = QDir(folder).entryList({"cardloom_*.zip"});
        QCOMPARE(archives.size(), 1);
        QVERIFY(QRegularExpression("^cardloom_\\d{12}\\.zip$").match(archives[0]).hasMatch());
        // zipinfo -1 prints one entry name per line, so 250 lines means one entry per card.
        const Run listed = run("zipinfo", {"-1", folder + '/' + archives[0]});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.out.count('\n'), 250);
    }

    // A folder named relative to the working folder; the summary is what other programs read.
    void importPrintsItsSummary() {
        const QString vault = m_dir.filePath("vault");
        QVERIFY(QDir().mkpath(vault + "/sub"));
        writeFile(vault + "/one.md", "# One\nSee [[Two|the second]] and [[Three]]. #tagged\n");
        writeFile(vault + "/sub/two.md", "# One\nAgain.\n");
        writeFile(vault + "/sub/Two.md", "Second.\n");
        writeFile(vault + "/notes.txt", "text");
        QProcess process;
        // The source "vault" is relative, so it resolves against this working folder.
        process.setWorkingDirectory(m_dir.path());
        const QString db = m_dir.filePath("imported.db");
        process.start(CARDLOOM_CLI, {"import-md", "--db", db, "vault", "--folder-tags"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The repeated title gets a time stamp, NN-NN NN:NN; it is replaced by "(time)" so the
        // whole summary compares as one fixed text.
        static const QRegularExpression amendedTime(" -> One_\\d\\d-\\d\\d \\d\\d:\\d\\d\\n");
        QVERIFY2(amendedTime.match(out).hasMatch(), qPrintable(out));
        QCOMPARE(QString(out).replace(amendedTime, " -> One_(time)\n"),
                 "files read: 4\n"
                 "cards created: 3\n"
                 "skipped: 1\n"
                 "  notes.txt: Not a Markdown file\n"
                 "amended titles: 1\n"
                 "  sub/two.md: One -> One_(time)\n"
                 "rewritten aliases: 1\n"
                 "  one.md: 1\n"
                 "missing references: 1\n"
                 "  [[Three]]\n");
        // With --folder-tags the card from sub/Two.md carries the tag sub.
        QVERIFY(dump(db).contains("\"tags\":[\"sub\"],\"title\":\"Two\""));

        // A failure says why on the error output, and imports nothing.
        const Run bad = cli({"import-md", "--db", db, m_dir.filePath("vault/notes.txt")});
        // A single non-archive file as source is an error: exit code 1 and a message naming the
        // command.
        QCOMPARE(bad.exitCode, 1);
        QCOMPARE(bad.err, "cardloom-cli import-md: The file is not a ZIP archive\n");
        // Still 3 lines, as after the first import: the failed run added nothing.
        QCOMPARE(dump(db).count('\n'), 3);
    }

    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("backup without --out") << QStringList{"backup", "--db", "x.db"};
        QTest::newRow("restore with an unknown option")
            << QStringList{"restore", "--db", "x.db", "--to", "y.db"};
        QTest::newRow("export-md twice --db")
            << QStringList{"export-md", "--db", "x", "--db", "y", "--out", "z"};
        QTest::newRow("import-md without a source") << QStringList{"import-md", "--db", "x.db"};
        QTest::newRow("import-md with two sources")
            << QStringList{"import-md", "--db", "x.db", "a", "b"};
        QTest::newRow("import-md with an unknown option")
            << QStringList{"import-md", "--db", "x.db", "a", "--tags"};
    }
    void usage() {
        QFETCH(QStringList, args);
        const Run wrong = cli(args);
        // Wrong usage exits with 2, apart from the 1 of an operation that failed.
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.err.startsWith("Usage: cardloom-cli "));
    }
};

QTEST_GUILESS_MAIN(BackupCliTest)
#include "tst_backup_cli.moc"
