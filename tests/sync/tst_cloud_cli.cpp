// cardloom-cli cloud backup|list|restore against real WebDAV servers, the password from the
// environment or from the secret store (a private Secret Service), and its failures.

#include "SyncTestSupport.h"
#include "WebDavServer.h"

#include "sync/KeychainSecretStore.h"
#include "sync/WebdavSyncConfig.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <map>

using namespace SyncTestSupport;
using Kind = WebDavServer::Kind;

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

const QString kOtherCopy = QStringLiteral("cardloom_240101000000_android.db");

}  // namespace

class CloudCliTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void backupListRestore_data();
    void backupListRestore();
    void failures_data();
    void failures();
    void passwordFromTheSecretStore();

private:
    Run cli(const QStringList& args, const std::optional<QString>& password);
    std::map<Kind, std::unique_ptr<WebDavServer>> m_servers;
    int m_folders = 0;
};

void CloudCliTest::initTestCase() {
    for (Kind kind : WebDavServer::allKinds()) {
        auto server = std::make_unique<WebDavServer>(kind);
        QVERIFY2(server->start(), qPrintable(server->error()));
        m_servers[kind] = std::move(server);
    }
}

Run CloudCliTest::cli(const QStringList& args, const std::optional<QString>& password) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CARDLOOM_WEBDAV_PASSWORD"));
    if (password) {
        env.insert(QStringLiteral("CARDLOOM_WEBDAV_PASSWORD"), *password);
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(CARDLOOM_CLI), QStringList{QStringLiteral("cloud")} + args);
    process.waitForFinished(60000);
    Run run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
    // Whatever happens, the password shows nowhere.
    if (password && !password->isEmpty()) {
        [&] {
            QVERIFY2(!run.out.contains(*password) && !run.err.contains(*password),
                     qPrintable(run.err));
        }();
    }
    return run;
}

void CloudCliTest::backupListRestore_data() {
    QTest::addColumn<Kind>("kind");
    for (Kind kind : WebDavServer::allKinds()) {
        QTest::newRow(qPrintable(WebDavServer::nameOf(kind))) << kind;
    }
}

void CloudCliTest::backupListRestore() {
    QFETCH(Kind, kind);
    WebDavServer& server = *m_servers.at(kind);
    const QString folder = QStringLiteral("cli%1/").arg(++m_folders);
    QVERIFY(server.mkcol(folder));
    QVERIFY(server.mkcol(folder + QStringLiteral("cardloom/")));
    QTemporaryDir dir;
    makeDatabase(dir.filePath("other.db"), {QStringLiteral("from the phone")});
    QVERIFY(
        server.put(folder + QStringLiteral("cardloom/") + kOtherCopy, dir.filePath("other.db")));
    const QString db = dir.filePath("cardloom.db");
    makeDatabase(db, {QStringLiteral("on this computer")});
    const QString host = server.address(folder);
    const QString user = QLatin1String(WebDavServer::kUser);
    const QString password = QLatin1String(WebDavServer::kPassword);

    const Run backup = cli({"backup", "--db", db, "--webdav", host, "--user", user}, password);
    QCOMPARE(backup.code, 0);
    const QString mine = backup.out.trimmed();
    QVERIFY2(QRegularExpression("^cardloom_\\d{12}_linux\\.db$").match(mine).hasMatch(),
             qPrintable(mine));
    QCOMPARE(server.list(folder + QStringLiteral("cardloom/")), (QStringList{kOtherCopy, mine}));

    const Run list = cli({"list", "--webdav", host, "--user", user}, password);
    QCOMPARE(list.code, 0);
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(mine + u'\t'));
    const QStringList other = lines.at(1).split(u'\t');
    QCOMPARE(other.at(0), kOtherCopy);
    QCOMPARE(QDateTime::fromString(other.at(1), Qt::ISODate),
             QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::LocalTime));

    const Run restore =
        cli({"restore", kOtherCopy, "--db", db, "--webdav", host, "--user", user}, password);
    QCOMPARE(restore.code, 0);
    QCOMPARE(titlesIn(db), QStringList{"from the phone"});
    const QString safety = restore.out.trimmed();
    QVERIFY(safety.endsWith(QLatin1String("_linux_restore.db")));
    QTemporaryDir download;
    QCOMPARE(server.curl({"-o", download.filePath("safety.db"),
                          host + QStringLiteral("/cardloom/") + safety}),
             200);
    QCOMPARE(titlesIn(download.filePath("safety.db")), QStringList{"on this computer"});
}

void CloudCliTest::failures_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << "wrong password" << 1 << "Account or password is wrong";
    QTest::newRow("server down") << "server down" << 1 << "Failed to connect to service";
    QTest::newRow("no such copy") << "no such copy" << 1
                                  << "Cloud backup failed: there is no copy named "
                                     "cardloom_200101000000_win.db";
    QTest::newRow("no password anywhere")
        << "no password" << 1 << "No password: set CARDLOOM_WEBDAV_PASSWORD";
    QTest::newRow("password as an argument") << "password argument" << 2 << "Usage:";
    QTest::newRow("restore without a name") << "no name" << 2 << "Usage:";
}

void CloudCliTest::failures() {
    QFETCH(QString, situation);
    QFETCH(int, code);
    QFETCH(QString, message);
    WebDavServer& server = *m_servers.at(Kind::Rclone);
    QTemporaryDir dir;
    const QString db = dir.filePath("cardloom.db");
    makeDatabase(db, {QStringLiteral("untouched")});
    const QByteArray before = fileHash(db);
    QString host = server.address();
    std::optional<QString> password = QString::fromLatin1(WebDavServer::kPassword);
    QStringList args = {
        "restore",          "cardloom_200101000000_win.db", "--db", db, "--webdav", host, "--user",
        WebDavServer::kUser};
    if (situation == "wrong password") {
        password = QStringLiteral("not it");
    } else if (situation == "server down") {
        args[5] = QStringLiteral("http://127.0.0.1:%1/dav/").arg(freeLocalPort());
    } else if (situation == "no password") {
        password.reset();
        args[7] = QStringLiteral("nobody-saved-this");
    } else if (situation == "password argument") {
        args += {"--password", *password};
        password.reset();
    } else if (situation == "no name") {
        args.removeAt(1);
    }
    const Run run = cli(args, password);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(fileHash(db), before);
}

void CloudCliTest::passwordFromTheSecretStore() {
    WebDavServer& server = *m_servers.at(Kind::Apache);
    QVERIFY(server.mkcol(QStringLiteral("keyring/")));
    const QString host = server.address(QStringLiteral("keyring"));
    // The entry the app writes when its settings are saved.
    KeychainSecretStore appStore;
    await(appStore.write(WebdavSyncConfig::secretKeyFor(host, WebDavServer::kUser),
                         QLatin1String(WebDavServer::kPassword)));
    QTemporaryDir dir;
    makeDatabase(dir.filePath("cardloom.db"), {QStringLiteral("card")});
    const Run run = cli({"backup", "--db", dir.filePath("cardloom.db"), "--webdav", host, "--user",
                         WebDavServer::kUser},
                        std::nullopt);
    QCOMPARE(run.code, 0);
    QCOMPARE(server.list(QStringLiteral("keyring/cardloom/")), QStringList{run.out.trimmed()});
}

QTEST_GUILESS_MAIN(CloudCliTest)
#include "tst_cloud_cli.moc"
