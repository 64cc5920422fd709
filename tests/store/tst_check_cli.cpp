/*
 * Runs the command-line tool's check command as a separate process against database files in a
 * temporary directory, then checks its exit code, standard output and standard error. check starts
 * the process with "check --db <path>" and gathers the outcome into a Run. The three cases are a
 * missing file, which is created at user version 3 with all nine row counts at zero; a version-1
 * file holding one tag row, which is migrated to version 3; and a text file, which is refused with
 * exit code 1 and left byte for byte unchanged.
 */
#include "StoreTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTestSupport;

// cardloom-cli check, run as a separate process.
class CheckCliTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    static Run check(const QString& path) {
        QProcess process;
        process.start(QStringLiteral(CARDLOOM_CLI), {"check", "--db", path});
        // After 60 seconds without an exit the result is -1 with empty output, so every exit-code
        // comparison fails.
        if (!process.waitForFinished(60000)) {
            return {-1, {}, {}};
        }
        // A crash reports -2 instead of the exit code, which keeps it apart from the tool's own 0
        // and 1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    static const QString& emptyCounts() {
        // The names and their order must match the tool's output exactly, because
        // freshFileIsCreated compares the whole standard output against this text.
        static const QString counts =
            "meta_card_rows: 0\nmeta_card_trash_rows: 0\ntag_rows: 0\nmeta_card_tag_rows: 0\n"
            "edge_rows: 0\nreference_rows: 0\nproject_rows: 0\nmeta_card_project_rows: 0\n"
            "config_rows: 0\n";
        return counts;
    }

private slots:
    void freshFileIsCreated() {
        const QString path = m_dir.filePath("fresh.db");
        const Run run = check(path);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "user_version: 3\n" + emptyCounts());
        QCOMPARE(masterRows(path).size(), 27);
    }

    void versionOneFileIsUpgraded() {
        const QString path = m_dir.filePath("v1.db");
        makeFileAtVersion(path, 1);
        {
            sql::Connection raw(path);
            raw.execute("INSERT INTO tag_rows VALUES ('t1', 'news', 0, 0)");
        }
        const Run run = check(path);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("user_version: 3\n"));
        QVERIFY(run.out.contains("\ntag_rows: 1\n"));
        QVERIFY(run.out.contains("\nconfig_rows: 0\n"));
        QVERIFY(run.err.contains("======= Executing migration from==1 ========"));
        QCOMPARE(userVersion(path), 3);
    }

    void textFileIsRefusedAndUntouched() {
        const QString path = m_dir.filePath("notes.txt");
        // 500 copies of a 15-byte line make 7500 bytes of text.
        const QByteArray text = QByteArray("just some text\n").repeated(500);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const Run run = check(path);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // The refusal is exactly one line on standard error.
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY(run.err.contains("file is not a database"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
};

QTEST_GUILESS_MAIN(CheckCliTest)
#include "tst_check_cli.moc"
