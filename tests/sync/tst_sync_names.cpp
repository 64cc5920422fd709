// Copy names and their times, the reading of WebDAV listings, the check of downloaded
// database bytes and the WebDAV folder address: the pure parts of the cloud backup.

#include "shell/FeatureToggle.h"
#include "store/CardTables.h"
#include "store/MyDatabase.h"
#include "sync/BackupFileName.h"
#include "sync/PropfindParser.h"
#include "sync/SqliteFileCheck.h"
#include "sync/WebdavSyncConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using FeatureToggle::Platform;

class SyncNamesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FeatureToggle::setPlatformForTesting(std::nullopt); }

    void backupNames_data();
    void backupNames();
    void datetimeFromFilename_data();
    void datetimeFromFilename();
    void namesReadBackTheirTime();

    void propfindOfRealServers_data();
    void propfindOfRealServers();
    void propfindByNamespaceNotPrefix();
    void propfindRejectsNonMultistatus_data();
    void propfindRejectsNonMultistatus();
    void httpDates_data();
    void httpDates();

    void downloadedBytesCheck_data();
    void downloadedBytesCheck();

    void webdavFolder_data();
    void webdavFolder();
    void passwordInClear_data();
    void passwordInClear();
    void configFromMap_data();
    void configFromMap();
};

void SyncNamesTest::backupNames_data() {
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<bool>("forRestore");
    QTest::addColumn<QString>("complete");
    QTest::addColumn<QString>("temporary");
    const QString stamp = QStringLiteral("cardloom_240229071503_");
    QTest::newRow("linux") << Platform::Linux << false << stamp + "linux.db"
                           << stamp + "linux.db.temp";
    QTest::newRow("windows") << Platform::Windows << false << stamp + "win.db"
                             << stamp + "win.db.temp";
    QTest::newRow("macos restore")
        << Platform::MacOS << true << stamp + "mac_restore.db" << stamp + "mac.db.temp";
    QTest::newRow("android") << Platform::Android << false << stamp + "android.db"
                             << stamp + "android.db.temp";
    QTest::newRow("ios restore") << Platform::IOS << true << stamp + "ios_restore.db"
                                 << stamp + "ios.db.temp";
    QTest::newRow("other") << Platform::Unknown << false << stamp + "unknown.db"
                           << stamp + "unknown.db.temp";
}

void SyncNamesTest::backupNames() {
    QFETCH(Platform, platform);
    QFETCH(bool, forRestore);
    QFETCH(QString, complete);
    QFETCH(QString, temporary);
    FeatureToggle::setPlatformForTesting(platform);
    const QDateTime time(QDate(2024, 2, 29), QTime(7, 15, 3, 999), Qt::LocalTime);
    QCOMPARE(BackupFileName::completeName(time, forRestore), complete);
    QCOMPARE(BackupFileName::temporaryName(time), temporary);
    QVERIFY(BackupFileName::isComplete(complete));
    QVERIFY(!BackupFileName::isComplete(temporary));
    QVERIFY(BackupFileName::isTemporary(temporary));
    QVERIFY(!BackupFileName::isTemporary(complete));
}

void SyncNamesTest::datetimeFromFilename_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("expected");  // invalid: none
    const auto local = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    };
    QTest::newRow("own copy") << "cardloom_231231235959_linux.db"
                              << local(2023, 12, 31, 23, 59, 59);
    QTest::newRow("restore copy") << "cardloom_240101000000_mac_restore.db"
                                  << local(2024, 1, 1, 0, 0, 0);
    QTest::newRow("eleven digits") << "cardloom_23123123595_linux.db" << QDateTime();
    QTest::newRow("longer run takes its first twelve")
        << "x2312312359591234.db" << local(2023, 12, 31, 23, 59, 59);
    QTest::newRow("first run of twelve")
        << "a12_231231235959_240101000000.db" << local(2023, 12, 31, 23, 59, 59);
    QTest::newRow("month 13") << "cardloom_231331235959_linux.db" << QDateTime();
    QTest::newRow("no digits") << "notes.db" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void SyncNamesTest::datetimeFromFilename() {
    QFETCH(QString, name);
    QFETCH(QDateTime, expected);
    const auto time = BackupFileName::extractDatetimeFromFilename(name);
    QCOMPARE(time.has_value(), expected.isValid());
    if (time) {
        QCOMPARE(*time, expected);
        QCOMPARE(time->timeSpec(), Qt::LocalTime);
    }
}

void SyncNamesTest::namesReadBackTheirTime() {
    const QDateTime time(QDate(2031, 6, 9), QTime(18, 4, 27, 640), Qt::LocalTime);
    const auto back =
        BackupFileName::extractDatetimeFromFilename(BackupFileName::completeName(time, true));
    QVERIFY(back);
    QCOMPARE(*back, time.addMSecs(-640));  // the name holds whole seconds
    QCOMPARE(BackupFileName::timestampString(time), QStringLiteral("310609180427"));
}

// ---- Listings ------------------------------------------------------------------------------

void SyncNamesTest::propfindOfRealServers_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QDateTime>("copyModified");
    const QStringList folders = {"/dav/cardloom/", "/dav/cardloom/sub/"};
    const auto utc = [](int s) {
        return QDateTime(QDate(2026, 12, 15), QTime(16, 30, s), Qt::UTC).toLocalTime();
    };
    const QString copy = QStringLiteral("/dav/cardloom/cardloom_231231235959_linux x.db");
    // Apache: several prefixes for DAV:, unsupported properties in a 404 propstat.
    QTest::newRow("apache") << "propfind-apache.xml"
                            << QStringList{"/dav/cardloom/a b.db.temp", copy} << folders << utc(22);
    // nginx: no entity tag or content type.
    QTest::newRow("nginx") << "propfind-nginx.xml" << QStringList{copy} << folders << utc(15);
    // rclone: everything on one line, a namespace declared again on inner elements.
    QTest::newRow("rclone") << "propfind-rclone.xml" << QStringList{copy} << folders << utc(16);
}

void SyncNamesTest::propfindOfRealServers() {
    QFETCH(QString, fixture);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QDateTime, copyModified);
    QFile file(QStringLiteral(CARDLOOM_SYNC_TEST_DIR "/fixtures/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<PropfindParser::Entry> entries = PropfindParser::parse(file.readAll());
    QStringList gotFiles, gotFolders;
    for (const auto& entry : entries) {
        (entry.isCollection ? gotFolders : gotFiles).append(entry.path);
        if (entry.path == files.last()) {
            QVERIFY(entry.lastModified);
            QCOMPARE(*entry.lastModified, copyModified);
            QCOMPARE(entry.contentLength, std::optional<qint64>(3));
        }
    }
    QCOMPARE(gotFiles, files);
    QCOMPARE(gotFolders, folders);
}

void SyncNamesTest::propfindByNamespaceNotPrefix() {
    // Full addresses as hrefs, lowercase escapes, an unusual prefix, a property of another
    // namespace with a DAV-like name, and values in a failed propstat that must not count.
    const QByteArray xml = R"(<?xml version="1.0"?>
<x:multistatus xmlns:x="DAV:" xmlns:fake="urn:other">
 <x:response>
  <x:href>https://host.example/remote.php/dav/cardloom/cardloom_240101000000_win%2b1.db</x:href>
  <x:propstat><x:prop>
    <fake:resourcetype><x:collection/></fake:resourcetype>
    <x:getlastmodified>Mon, 01 Jan 2024 00:00:05 GMT</x:getlastmodified>
  </x:prop><x:status>HTTP/1.1 200 OK</x:status></x:propstat>
  <x:propstat><x:prop>
    <x:resourcetype><x:collection/></x:resourcetype>
    <x:getcontentlength>99</x:getcontentlength>
  </x:prop><x:status>HTTP/1.1 404 Not Found</x:status></x:propstat>
 </x:response>
 <D:response xmlns:D="DAV:"><D:href>/a%c3%a9.db</D:href></D:response>
</x:multistatus>)";
    const auto entries = PropfindParser::parse(xml);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].path,
             QStringLiteral("/remote.php/dav/cardloom/cardloom_240101000000_win+1.db"));
    QVERIFY(!entries[0].isCollection);
    QVERIFY(!entries[0].contentLength);
    QCOMPARE(*entries[0].lastModified,
             QDateTime(QDate(2024, 1, 1), QTime(0, 0, 5), Qt::UTC).toLocalTime());
    QCOMPARE(entries[1].path, QStringLiteral("/aé.db"));
    QVERIFY(!entries[1].lastModified);
}

void SyncNamesTest::propfindRejectsNonMultistatus_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("html error page") << QByteArray("<html><body>Bad Gateway</body></html>");
    QTest::newRow("multistatus of another namespace")
        << QByteArray("<multistatus xmlns=\"urn:x\"><response/></multistatus>");
    QTest::newRow("cut short") << QByteArray(
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a.db</D:href>");
    QTest::newRow("empty") << QByteArray();
}

void SyncNamesTest::propfindRejectsNonMultistatus() {
    QFETCH(QByteArray, body);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, PropfindParser::parse(body));
}

void SyncNamesTest::httpDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("utc");
    const QDateTime sample(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    QTest::newRow("rfc 1123") << "Sun, 06 Nov 1994 08:49:37 GMT" << sample;
    QTest::newRow("rfc 850") << "Sunday, 06-Nov-94 08:49:37 GMT" << sample;
    QTest::newRow("asctime") << "Sun Nov  6 08:49:37 1994" << sample;
    QTest::newRow("iso 8601") << "1994-11-06T08:49:37Z" << sample;
    QTest::newRow("single-digit day") << "Sun, 6 Nov 1994 08:49:37 GMT" << sample;
    QTest::newRow("garbage") << "yesterday" << QDateTime();
    QTest::newRow("day 31 of November") << "Mon, 31 Nov 1994 08:49:37 GMT" << QDateTime();
}

void SyncNamesTest::httpDates() {
    QFETCH(QString, text);
    QFETCH(QDateTime, utc);
    const auto time = PropfindParser::parseHttpDate(text);
    QCOMPARE(time.has_value(), utc.isValid());
    if (time) {
        QCOMPARE(time->toUTC(), utc);
        QCOMPARE(time->timeSpec(), Qt::LocalTime);
    }
}

// ---- Downloaded bytes ----------------------------------------------------------------------

void SyncNamesTest::downloadedBytesCheck_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTemporaryDir dir;
    const QString path = dir.filePath("cardloom.db");
    {
        MyDatabase db(MyDatabase::constructDb(path));
        CardTables(db).listMetaCards();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray database = file.readAll();
    QVERIFY(database.size() >= 4096);
    QTest::newRow("a database of this program") << database << true;
    QTest::newRow("an error page served with status 200")
        << QByteArray("<html><body>Service unavailable</body></html>") << false;
    QTest::newRow("cut short by a page") << database.left(database.size() - 4096) << false;
    QTest::newRow("cut inside a page") << database.left(database.size() - 100) << false;
    QTest::newRow("empty") << QByteArray() << false;
    QByteArray badPageSize = database;
    badPageSize[16] = 0x03;
    badPageSize[17] = 0x00;
    QTest::newRow("page size not a power of two") << badPageSize << false;
}

void SyncNamesTest::downloadedBytesCheck() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QCOMPARE(SqliteFileCheck::problemOf(bytes).isEmpty(), accepted);
}

// ---- WebDAV settings -----------------------------------------------------------------------

void SyncNamesTest::webdavFolder_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty: Nutstore") << ""
                                     << "https://dav.jianguoyun.com/dav/cardloom";
    QTest::newRow("path without slash") << "https://dav.example.com/dav"
                                        << "https://dav.example.com/dav/cardloom";
    QTest::newRow("path with slash") << "https://dav.example.com/dav/"
                                     << "https://dav.example.com/dav/cardloom";
    QTest::newRow("spaces and port") << "  http://127.0.0.1:8080  "
                                     << "http://127.0.0.1:8080/cardloom";
    QTest::newRow("no scheme") << "cloud.example.org/remote.php/dav"
                               << "https://cloud.example.org/remote.php/dav/cardloom";
    QTest::newRow("user information dropped") << "https://bob:secret@h.example/dav"
                                              << "https://h.example/dav/cardloom";
    QTest::newRow("query dropped") << "https://h.example/dav?x=1#y"
                                   << "https://h.example/dav/cardloom";
    QTest::newRow("space in path") << "https://h.example/my files"
                                   << "https://h.example/my%20files/cardloom";
}

void SyncNamesTest::webdavFolder() {
    QFETCH(QString, host);
    QFETCH(QString, folder);
    WebdavSyncConfig config;
    config.webdavHost = host;
    QCOMPARE(config.realWebdavHost().toString(QUrl::FullyEncoded), folder);
    QCOMPARE(config.baseUrl().toString(QUrl::FullyEncoded), folder + u'/');
}

void SyncNamesTest::passwordInClear_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("inClear");
    QTest::newRow("https") << "https://dav.example.com/dav" << false;
    QTest::newRow("http elsewhere") << "http://dav.example.com/dav" << true;
    QTest::newRow("http in capitals") << "HTTP://192.168.1.20/dav" << true;
    QTest::newRow("http localhost") << "http://localhost:8080/dav" << false;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080/dav" << false;
    QTest::newRow("http loopback v6") << "http://[::1]:8080/dav" << false;
    QTest::newRow("http name ending in localhost") << "http://mylocalhost.example/dav" << true;
    QTest::newRow("empty: Nutstore over https") << "" << false;
    QTest::newRow("no scheme: https") << "dav.example.com" << false;
}

void SyncNamesTest::passwordInClear() {
    QFETCH(QString, host);
    QFETCH(bool, inClear);
    WebdavSyncConfig config;
    config.webdavHost = host;
    QCOMPARE(config.sendsPasswordInClear(), inClear);
}

void SyncNamesTest::configFromMap_data() {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("password");
    const QVariantMap full = {{"syncType", "icloud"},
                              {"syncName", "webdav"},
                              {"webdavHost", ""},
                              {"webdavAccount", "me@example.com"}};
    QTest::newRow("without password") << full << true << "";
    QVariantMap old = full;
    old.insert("webdavPassword", "from-before");
    QTest::newRow("old map with password") << old << true << "from-before";
    for (const char* key : {"syncName", "webdavHost", "webdavAccount"}) {
        QVariantMap missing = full;
        missing.remove(key);
        QTest::addRow("%s missing", key) << missing << false << "";
        QVariantMap number = full;
        number.insert(key, 3);
        QTest::addRow("%s not a text", key) << number << false << "";
    }
}

void SyncNamesTest::configFromMap() {
    QFETCH(QVariantMap, map);
    QFETCH(bool, valid);
    QFETCH(QString, password);
    const auto config = WebdavSyncConfig::fromMap(map);
    QCOMPARE(config.has_value(), valid);
    if (config) {
        QCOMPARE(config->syncType, QStringLiteral("webdav"));
        QCOMPARE(config->webdavPassword, password);
        QVERIFY(!config->toMap().contains("webdavPassword"));
    }
}

QTEST_GUILESS_MAIN(SyncNamesTest)
#include "tst_sync_names.moc"
