// The cloud backup against real WebDAV servers started for the test (Apache mod_dav, nginx
// with dav_ext, rclone), every case on each of them, with the password in a real Secret
// Service. Also peers that stall, never answer, redirect, or present an untrusted certificate.

#include "SyncTestSupport.h"
#include "WebDavServer.h"
#include "store/CardTables.h"

#include "shell/FeatureToggle.h"
#include "shell/Logger.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncException.h"
#include "sync/WebDavClient.h"
#include "sync/WebDavSync.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <map>

using namespace SyncTestSupport;
using Kind = WebDavServer::Kind;

namespace {

const QDateTime kStart(QDate(2025, 5, 20), QTime(14, 0, 0), Qt::LocalTime);

// Builds settings for the test servers' account, with `syncName` left at its default. The default
// password is the servers' own, so a call with only a host connects; any other password is refused
// by the server.
WebdavSyncConfig settingsFor(const QString& host,
                             const QString& password = QLatin1String(WebDavServer::kPassword)) {
    WebdavSyncConfig config;
    config.webdavHost = host;
    config.webdavAccount = QLatin1String(WebDavServer::kUser);
    config.webdavPassword = password;
    return config;
}

// A device with backup to WebDAV switched on.
struct WebDavDevice : Device {
    // Sets the enable flag and the WebDAV type in this device's preferences before any test step
    // runs.
    explicit WebDavDevice(SecretStore& secrets) : Device(secrets) {
        preferences->setValue(SyncService::kEnableKey, true);
        preferences->setValue(SyncService::kTypeKey, SyncService::kWebdav);
    }
    // "Save and connect" with these settings, then waits for the upload it asks for.
    bool connect(const WebdavSyncConfig& config) {
        // On success it waits up to 60 s for `isUploading()` to turn false and returns whether
        // that happened in time, so a stuck upload counts as a failure. On failure it returns
        // false at once.
        const bool ok = await(service->saveWebdavConfigAndConnect(config));
        if (ok) {
            return QTest::qWaitFor([this] { return !service->isUploading(); }, 60000);
        }
        return ok;
    }
};

}  // namespace

// Each data-driven case runs once for every server kind. The servers are started once and
// restarted before a case if an earlier one stopped or killed them. All devices share one secret
// store, and the clock is made anew for each case.
class WebDavServersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveAndConnect_data() { serverRows(); }
    void saveAndConnect();
    void wrongPassword_data() { serverRows(); }
    void wrongPassword();
    void serverDown_data() { serverRows(); }
    void serverDown();
    void uploadPrunesToTheLimit_data();
    void uploadPrunesToTheLimit();
    void newerCopyOfAnotherDevice_data() { serverRows(); }
    void newerCopyOfAnotherDevice();
    void restoreChosenCopy_data() { serverRows(); }
    void restoreChosenCopy();
    void serverDiesMidUpload_data() { serverRows(); }
    void serverDiesMidUpload();
    void slowServerNeverBlocks_data() { serverRows(); }
    void slowServerNeverBlocks();

    void silentServerTimesOut();
    void redirectsAreNotFollowed();
    void untrustedCertificateIsRefused();

private:
    // Adds the "kind" column with one row per server kind, named after it; the data functions of
    // the per-server cases share it.
    static void serverRows();
    // Reads the current row's kind with `QFETCH`, so it only works inside a data-driven case.
    WebDavServer& server();
    // A folder of its own on the current server for the running test, as a host address.
    QString freshHost();
    QStringList folderOf(const QString& host) const;

    // One owned server per kind, keyed by kind, living for the whole test run.
    std::map<Kind, std::unique_ptr<WebDavServer>> m_servers;
    std::unique_ptr<KeychainSecretStore> m_secrets;
    // Made anew at `kStart` by `init()` and released by `cleanup()`, so every case starts from the
    // same time.
    std::unique_ptr<ManualClock> m_clock;
    // Never reset, so every case and row gets a folder name unused on that server (t1, t2, …) and
    // sees no copies left by another.
    int m_folders = 0;
};

void WebDavServersTest::serverRows() {
    QTest::addColumn<Kind>("kind");
    for (Kind kind : WebDavServer::allKinds()) {
        QTest::newRow(qPrintable(WebDavServer::nameOf(kind))) << kind;
    }
}

// The platform is fixed to Linux, which puts "linux" into the backup names built here.
// `uploadPrunesToTheLimit` relies on that when it rewrites names. A server that fails to start
// aborts the whole run with its error.
void WebDavServersTest::initTestCase() {
    FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux);
    m_secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("cardloom-test"));
    for (Kind kind : WebDavServer::allKinds()) {
        auto server = std::make_unique<WebDavServer>(kind);
        QVERIFY2(server->start(), qPrintable(server->error()));
        m_servers[kind] = std::move(server);
    }
}

// Restarts any server a previous case left stopped, for instance one that failed before it could
// call `start()` again itself.
void WebDavServersTest::init() {
    m_clock = std::make_unique<ManualClock>(kStart);
    for (auto& [kind, server] : m_servers) {
        if (!server->isRunning()) {
            QVERIFY2(server->start(), qPrintable(server->error()));
        }
    }
}

void WebDavServersTest::cleanup() {
    m_clock.reset();
}

WebDavServer& WebDavServersTest::server() {
    QFETCH(Kind, kind);
    return *m_servers.at(kind);
}

QString WebDavServersTest::freshHost() {
    // The prefix increment makes the first folder "t1".
    const QString folder = QStringLiteral("t%1").arg(++m_folders);
    // A failed `mkcol` only warns; the checks that follow then fail on the missing folder.
    if (!server().mkcol(folder + u'/')) {
        qWarning("Cannot make the test folder %s", qPrintable(folder));
    }
    return server().address(folder);
}

QStringList WebDavServersTest::folderOf(const QString& host) const {
    // Drops the five characters of "/dav/" from the URL path: a host whose path is "/dav/t3" lists
    // "t3/cardloom/". The listing of a missing folder starts with "<PROPFIND answered 404".
    const QString path = QUrl(host).path().mid(QStringLiteral("/dav/").size());
    QFETCH(Kind, kind);
    return m_servers.at(kind)->list(path + QStringLiteral("/cardloom/"));
}

// ---- Settings ------------------------------------------------------------------------------

void WebDavServersTest::saveAndConnect() {
    const QString host = freshHost();
    WebDavDevice device(*m_secrets);
    addCards(*device.database, {QStringLiteral("first card")});
    // The "cardloom" folder must not exist before the first connect.
    QVERIFY(folderOf(host).first().startsWith("<PROPFIND answered 404"));  // no folder yet

    StderrCapture log;
    // Spaces around the host check that the saved settings are trimmed. The later check of the
    // preference text and `saved->webdavHost == host` prove both ends were cut.
    WebdavSyncConfig config = settingsFor(QStringLiteral("  ") + host + QStringLiteral("  "));
    QVERIFY(device.connect(config));
    // The log is read only after the connect and its upload have finished.
    const QString logText = log.text();

    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QVERIFY(device.service->isCheckScheduled());
    QVERIFY(device.errors.isEmpty());
    // The folder was made, and the save uploaded exactly one copy under its final name.
    const QString copy = BackupFileName::completeName(kStart, false);
    QCOMPARE(folderOf(host), QStringList{copy});
    // ...through its temporary name.
    if (Logger::isEnabled(Logger::Level::Debug)) {
        const QString temp = BackupFileName::temporaryName(kStart);
        const qsizetype put = logText.indexOf(
            QRegularExpression("method=PUT url=\\S+/" + QRegularExpression::escape(temp)));
        const qsizetype move = logText.indexOf(QRegularExpression(
            "method=MOVE url=\\S+/" + QRegularExpression::escape(temp) + " status=20"));
        QVERIFY2(put >= 0 && move > put, qPrintable(logText.right(3000)));
    }
    // The copy is this database.
    QTemporaryDir download;
    // Downloads the uploaded copy over HTTP and expects status 200, then reads its card titles.
    QCOMPARE(server().curl(
                 {"-o", download.filePath("copy.db"), host + QStringLiteral("/cardloom/") + copy}),
             200);
    QCOMPARE(titlesIn(download.filePath("copy.db")), QStringList{"first card"});

    // The settings are saved trimmed, the password only in the secret store.
    const QString preferences = device.preferenceText();
    // The host followed directly by a quote shows the stored value ends where the host does.
    QVERIFY(preferences.contains(host + "\""));
    QVERIFY(!preferences.contains(QLatin1String(WebDavServer::kPassword)));
    QVERIFY(!preferences.contains(QLatin1String("webdavPassword")));
    QVERIFY(!logText.contains(QLatin1String(WebDavServer::kPassword)));
    // This is the Basic authentication token ("user:password" in base64), so the log must carry
    // neither the password nor the Authorization value built from it.
    const QByteArray basic = QByteArray(WebDavServer::kUser) + ':' + WebDavServer::kPassword;
    QVERIFY(!logText.contains(QString::fromLatin1(basic.toBase64())));
    const auto saved = await(device.service->webDavSync().loadWebdavConfig());
    QVERIFY(saved);
    QCOMPARE(saved->webdavHost, host);
    QCOMPARE(saved->webdavPassword, QLatin1String(WebDavServer::kPassword));
}

void WebDavServersTest::wrongPassword() {
    const QString host = freshHost();
    WebDavDevice device(*m_secrets);
    // Records every status change so the first one can be checked after the failed connect.
    QSignalSpy statuses(device.service.get(), &SyncService::syncStatusChanged);
    QVERIFY(!device.connect(settingsFor(host, QStringLiteral("wrong"))));
    QCOMPARE(device.errors, QStringList{"Account or password is wrong"});
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    // During the test of the settings the status goes to connected first, then falls back to
    // unconnected.
    QCOMPARE(statuses.first().at(0).value<SyncStatus>(), SyncStatus::connected);  // while testing
    // The settings stay saved; the next upload fails and says so.
    QVERIFY(WebdavSyncConfig::isSaved(*device.preferences));
    // The wrong password stays saved, so a later backup fails with its own message and nothing is
    // uploaded. The 404 check below proves the folder was never made.
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.errors.last(), QStringLiteral("Cloud backup failed"));
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QVERIFY(folderOf(host).first().startsWith("<PROPFIND answered 404"));

    // The right password, saved again, works.
    QVERIFY(device.connect(settingsFor(host)));
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QCOMPARE(folderOf(host).size(), 1);
}

// The server is stopped before connecting and restarted at the end for the next rows and cases.
void WebDavServersTest::serverDown() {
    const QString host = freshHost();
    server().stop();
    WebDavDevice device(*m_secrets);
    QVERIFY(!device.connect(settingsFor(host)));
    QCOMPARE(device.errors, QStringList{"Failed to connect to service"});
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QVERIFY(server().start());
}

// ---- Uploads -------------------------------------------------------------------------------

void WebDavServersTest::uploadPrunesToTheLimit_data() {
    // Each row gives the copies of other devices before the upload and the count expected after
    // it. 24+1 keeps 25, 25+1 keeps 25, and 30+1 keeps 30: in each row only the newest `after`
    // names remain.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    for (Kind kind : WebDavServer::allKinds()) {
        const QString name = WebDavServer::nameOf(kind);
        QTest::addRow("%s, 24 copies", qPrintable(name)) << kind << 24 << 25;
        QTest::addRow("%s, 25 copies", qPrintable(name)) << kind << 25 << 25;
        QTest::addRow("%s, 30 copies", qPrintable(name)) << kind << 30 << 30;
    }
}

void WebDavServersTest::uploadPrunesToTheLimit() {
    QFETCH(int, before);
    QFETCH(int, after);
    const QString host = freshHost();
    // `mid(5)` drops "/dav/", the same cut `folderOf` makes.
    const QString folder = QUrl(host).path().mid(5) + QStringLiteral("/cardloom/");
    QVERIFY(server().mkcol(folder));
    QTemporaryDir dir;
    makeDatabase(dir.filePath("old.db"), {QStringLiteral("old")});
    QStringList expected;
    // Copy i is dated `before - i` days before `kStart`: with 24 copies, the first is 24 days
    // older and the last 1 day. The "android" name makes them look like another device's.
    for (int i = 0; i < before; ++i) {
        // Other devices' copies, older than this one's by whole days.
        const QString name = BackupFileName::completeName(kStart.addDays(-before + i), false)
                                 .replace(QLatin1String("linux"), QLatin1String("android"));
        QVERIFY(server().put(folder + name, dir.filePath("old.db")));
        expected.append(name);
    }
    // This leftover temporary file is not in `expected`, so the upload must clear it.
    QVERIFY(server().put(folder + BackupFileName::temporaryName(kStart.addSecs(-3)),
                         dir.filePath("old.db")));  // an upload cut short earlier

    WebDavDevice device(*m_secrets);
    QVERIFY(device.connect(settingsFor(host)));
    expected.append(BackupFileName::completeName(kStart, false));
    // Sorted to match the listing, then cut to the last `after` names.
    expected.sort();
    expected = expected.mid(expected.size() - after);
    // The deletions are not waited for.
    QTRY_COMPARE(folderOf(host), expected);
}

void WebDavServersTest::newerCopyOfAnotherDevice() {
    const QString host = freshHost();
    WebDavDevice mine(*m_secrets);
    QVERIFY(mine.connect(settingsFor(host)));
    // The check for newer copies runs every 400 ms, and the wait below allows three periods (1200
    // ms).
    const auto period = std::chrono::milliseconds(400);
    mine.service->setCheckIntervalForTesting(period);

    // 30 s later, the other device's copy gets a later, distinct name.
    m_clock->advance(30);
    WebDavDevice other(*m_secrets);
    addCards(*other.database, {QStringLiteral("written elsewhere")});
    QVERIFY(other.connect(settingsFor(host)));
    QCOMPARE(folderOf(host).size(), 2);
    // Within one period (and the listing's round trip) this device learns of it.
    QTRY_VERIFY_WITH_TIMEOUT(mine.service->newerSyncedFile(), 3 * period.count());
    // The other device uploaded that copy itself, so for it nothing is newer.
    QVERIFY(!other.service->newerSyncedFile());
    const QList<CloudFile> files = await(mine.service->listBackupFiles());
    QCOMPARE(files.size(), 2);
    QVERIFY(mine.service->isNewerThanLatestUpload(files.at(0)));  // newest first: the other's
    QVERIFY(!mine.service->isNewerThanLatestUpload(files.at(1)));
    QVERIFY(files.at(0).modifiedAt.has_value());
}

// The other device uploads at `kStart`; after 120 s this device uploads its own, so the listing,
// newest first, puts theirs second.
void WebDavServersTest::restoreChosenCopy() {
    const QString host = freshHost();
    WebDavDevice other(*m_secrets);
    addCards(*other.database, {QStringLiteral("theirs A"), QStringLiteral("theirs B")});
    QVERIFY(other.connect(settingsFor(host)));

    m_clock->advance(120);
    WebDavDevice mine(*m_secrets);
    addCards(*mine.database, {QStringLiteral("mine")});
    QStringList shown;
    // Collects the titles this device's database shows, so the restore can be seen reaching the
    // display; it changes later, hence the `QTRY` check.
    Subscription watch = watchTitles(*mine.database, shown);
    QVERIFY(mine.connect(settingsFor(host)));
    const QList<CloudFile> files = await(mine.service->listBackupFiles());
    QCOMPARE(files.size(), 2);
    const CloudFile theirs = files.at(1);
    QCOMPARE(theirs.name, BackupFileName::completeName(kStart, false));

    // Now `kStart` + 180 s: the restore uploads a copy flagged `true` under that time, checked
    // below.
    m_clock->advance(60);
    QVERIFY(await(mine.service->restoreBackupFile(theirs)));
    QCOMPARE(titlesIn(mine.databasePath()), (QStringList{"theirs A", "theirs B"}));
    QTRY_COMPARE(shown, (QStringList{"theirs A", "theirs B"}));
    QCOMPARE(mine.service->syncStatus(), SyncStatus::connected);
    const QString restoreCopy = BackupFileName::completeName(kStart.addSecs(180), true);
    QVERIFY(folderOf(host).contains(restoreCopy));
    QVERIFY(mine.errors.isEmpty());
}

void WebDavServersTest::serverDiesMidUpload() {
    const QString host = freshHost();
    WebDavDevice device(*m_secrets);
    QVERIFY(device.connect(settingsFor(host)));
    const QStringList before = folderOf(host);
    // A database large enough that the upload is still running when the server dies.
    device.database->close();
    makeDatabase(device.databasePath(), {QStringLiteral("big")}, 24 * 1024 * 1024);
    // The hash proves the failed upload left the local file unchanged.
    const QByteArray hash = fileHash(device.databasePath());

    // 10 s on, so this upload's names differ from those of the first copy.
    m_clock->advance(10);
    auto client = device.service->webDavSync().client();
    bool killed = false;
    // Kills the server once more than a tenth of the file is sent; `killed` makes this happen only
    // once.
    QObject::connect(client.get(), &WebDavClient::uploadProgress, [&](qint64 sent, qint64 total) {
        if (!killed && total > 0 && sent > total / 10) {
            killed = true;
            server().kill();
        }
    });
    await(device.service->backupDatabaseIfEnable());
    QVERIFY(killed);
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QCOMPARE(device.errors, QStringList{"Cloud backup failed"});
    QCOMPARE(fileHash(device.databasePath()), hash);

    // Back up: no copy of that upload stands under a final name.
    QVERIFY(server().start());
    QStringList after = folderOf(host);
    // The broken upload may leave its temporary file at `kStart` + 10 s. It is ignored here, but
    // no final name may have appeared.
    after.removeAll(BackupFileName::temporaryName(m_clock->now()));
    QCOMPARE(after, before);
    // The next save uploads a whole copy and clears what the broken one left.
    m_clock->advance(10);
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QTRY_COMPARE(folderOf(host),
                 before + QStringList{BackupFileName::completeName(m_clock->now(), false)});
}

void WebDavServersTest::slowServerNeverBlocks() {
    const QString host = freshHost();
    // A proxy in front of the current server that holds back its answers. The host keeps the same
    // folder path, so `folderOf` still reads the real server.
    auto slow = StallingServer::slow(server().port(), 0.3);
    QVERIFY(slow);
    const QString slowHost = slow->address(QUrl(host).path().mid(5));
    WebDavDevice device(*m_secrets);

    // Counts timer firings every 10 ms as proof that the event loop keeps running while answers
    // are delayed.
    int beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
    heartbeat.start(10);
    auto saving = device.service->saveWebdavConfigAndConnect(settingsFor(slowHost));
    QVERIFY(!saving.isReady());  // the caller goes on at once
    QVERIFY(await(std::move(saving)));
    auto upload = device.service->backupDatabaseIfEnable();
    // Waits up to 30 s for the first successful sync to set its time.
    QTRY_VERIFY_WITH_TIMEOUT(device.service->latestSyncUnixTimestamp() != 0, 30000);
    await(std::move(upload));
    QTRY_COMPARE(folderOf(host), QStringList{BackupFileName::completeName(kStart, false)});
    // The event loop kept turning while the answers were held back.
    QVERIFY(slow->heldCount() >= 4);
    // At least four answers were held, and the loop turned more than four times per held answer.
    QVERIFY2(beats > 4 * slow->heldCount(), qPrintable(QString::number(beats)));
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
}

// ---- Misbehaving peers ---------------------------------------------------------------------

void WebDavServersTest::silentServerTimesOut() {
    auto silent = StallingServer::silent();
    QVERIFY(silent);
    WebDavDevice device(*m_secrets);
    // The client's timeout is set before connecting, so the peer that never answers ends in a
    // failure instead of a hang.
    device.service->webDavSync().setTimeout(1000);
    auto saving = device.service->saveWebdavConfigAndConnect(settingsFor(silent->address()));
    QVERIFY(!saving.isReady());
    QVERIFY(!await(std::move(saving)));
    QCOMPARE(device.errors, QStringList{"Failed to connect to service"});
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
}

// A local listener stands for the target of the redirect; after the failure it must have received
// no connection, so the credentials were never sent there.
void WebDavServersTest::redirectsAreNotFollowed() {
    QTcpServer elsewhere;
    QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
    auto redirect = StallingServer::redirect(
        QStringLiteral("http://127.0.0.1:%1/dav/cardloom/").arg(elsewhere.serverPort()));
    QVERIFY(redirect);
    WebDavDevice device(*m_secrets);
    QVERIFY(!device.connect(settingsFor(redirect->address())));
    QCOMPARE(device.errors.size(), 1);
    // The error text must carry the redirect status 307.
    QVERIFY2(device.errors.first().contains(QLatin1String("307")),
             qPrintable(device.errors.first()));
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    // Gives any connection to the listener time to arrive before the check.
    QTest::qWait(100);
    QVERIFY(!elsewhere.hasPendingConnections());  // the credentials went nowhere else
}

void WebDavServersTest::untrustedCertificateIsRefused() {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QCOMPARE(
        QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                      key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                                      "-addext", "subjectAltName=IP:127.0.0.1"}),
        0);
    QDir(dir.path()).mkpath("data");
    const int port = freeLocalPort();
    QProcess rclone;
    // "--config /dev/null" keeps rclone away from any user configuration; the account matches the
    // other servers'.
    rclone.start("rclone", {"serve", "webdav", dir.filePath("data"), "--config", "/dev/null",
                            "--addr", QStringLiteral("127.0.0.1:%1").arg(port), "--baseurl", "/dav",
                            "--user", WebDavServer::kUser, "--pass", WebDavServer::kPassword,
                            "--cert", cert, "--key", key});
    QVERIFY(rclone.waitForStarted());
    // Polls until the port accepts connections, so the connect does not fail for want of a server.
    QTRY_VERIFY([&] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return socket.waitForConnected(100);
    }());

    WebDavDevice device(*m_secrets);
    QVERIFY(!device.connect(settingsFor(QStringLiteral("https://127.0.0.1:%1/dav").arg(port))));
    QCOMPARE(device.errors.size(), 1);
    QVERIFY2(device.errors.first().contains(QLatin1String("SSL"), Qt::CaseInsensitive),
             qPrintable(device.errors.first()));
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    // No "cardloom" folder in the served directory: nothing was written after the handshake
    // failed.
    QVERIFY(!QDir(dir.filePath("data/cardloom")).exists());
    // Kills rclone and waits for it, so the port and its files are released before the temporary
    // directory is removed.
    rclone.kill();
    rclone.waitForFinished();
}

QTEST_GUILESS_MAIN(WebDavServersTest)
#include "tst_webdav_servers.moc"
