/*
 * Tests the app-information features: dotted version comparison, the JSON form of AppInfo, the
 * update check and its single fetch per process, time-outs on unanswered requests, and the
 * community helpers that open links or copy text. Network tests run against a Python http.server
 * started on a free local port, serving documents written into a temporary directory in
 * initTestCase. init sets the platform to Linux and installs a fresh Api with default time-outs
 * before each test, because AppInfoService is a process-wide singleton that later tests
 * reconfigure. RecordingPlatform records what would be opened, copied and shown, so the helpers
 * run without touching the desktop.
 */
#include "appinfo/Api.h"
#include "appinfo/AppInfo.h"
#include "appinfo/AppInfoService.h"
#include "appinfo/DottedVersion.h"
#include "appinfo/ExternalActions.h"
#include "appinfo/MiscApi.h"
#include "appinfo/UpdateService.h"
#include "shell/FeatureToggle.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Records what the community helpers ask of the platform; opening fails for the schemes listed.
class RecordingPlatform : public ExternalActions {
public:
    // Schemes for which openUrl reports failure, used to act as if the app behind a link were
    // absent.
    QStringList failingSchemes;
    QList<QUrl> opened;
    QStringList copied;
    QList<QPair<QString, int>> messages;

    // Failed opens are not recorded, so opened lists only the links that succeeded.
    bool openUrl(const QUrl& url) override {
        if (failingSchemes.contains(url.scheme())) {
            return false;
        }
        opened.append(url);
        return true;
    }
    void copyText(const QString& text) override { copied.append(text); }
    void showMessage(const QString& text, int durationMs) override {
        messages.append({text, durationMs});
    }
};

// A valid app-info document for one version; the download URL embeds the version, so updateCheck
// can tell which document answered.
QByteArray document(const QString& version) {
    return QJsonDocument(QJsonObject{{"app_version", version},
                                     {"apk_download_url", "http://127.0.0.1/cardloom-" + version},
                                     {"wechat", "cardloom_notes"},
                                     {"qq_group_number", "123456"},
                                     {"user_guide_zh", "http://127.0.0.1/zh"},
                                     {"user_guide_en", "http://127.0.0.1/en"}})
        .toJson();
}

}  // namespace

class TestAppInfo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_site.isValid());
        // Besides valid documents at several versions, three malformed ones: truncated JSON, a
        // top-level array and a numeric version.
        const QMap<QString, QByteArray> files{
            {"newer.json", document("9.0.0")},   {"same.json", document(CARDLOOM_VERSION)},
            {"older.json", document("0.9.9")},   {"v1_10.json", document("1.10.0")},
            {"v1_9.json", document("1.9.0")},    {"bad.json", "{\"app_version\": \"2.0"},
            {"array.json", "[\"app_version\"]"}, {"numbered.json", "{\"app_version\": 2}"},
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(m_site.filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        // A free port for the server.
        QTcpServer probe;
        // Listening without a port lets the system choose one; the port is read and released for
        // the server to take.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        m_port = probe.serverPort();
        probe.close();
        // The server's errors go to this process's stderr, so a failure to start shows in the test
        // log.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(CARDLOOM_PYTHON3, {"-m", "http.server", "--bind", "127.0.0.1",
                                          QString::number(m_port), "--directory", m_site.path()});
        QVERIFY(m_server.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        bool up = false;
        // waitForStarted only means the process runs; the test polls with TCP connects for up to
        // 15 s until the server actually accepts.
        while (!up && waited.elapsed() < 15000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            up = socket.waitForConnected(200);
            if (!up) {
                QTest::qWait(100);
            }
        }
        QVERIFY2(up, "the local HTTP server did not start");
    }

    void cleanupTestCase() {
        m_server.kill();
        m_server.waitForFinished();
    }

    void init() {
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux);
        AppInfoService::instance().setApi(std::make_shared<Api>());
    }

    // Each row is checked in both argument orders, so expected must flip sign when a and b swap.
    void dottedVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("a later minor by number, not by text") << "1.10.0"
                                                              << "1.9.0" << 1;
        QTest::newRow("the other way round") << "1.9.0"
                                             << "1.10.0" << -1;
        QTest::newRow("equal") << "1.2.3"
                               << "1.2.3" << 0;
        QTest::newRow("missing part is zero") << "1.9"
                                              << "1.9.0" << 0;
        QTest::newRow("longer is newer when the rest is equal") << "1.9.0.1"
                                                                << "1.9" << 1;
        QTest::newRow("major wins") << "2.0.0"
                                    << "1.99.99" << 1;
        // 010 reads as ten, so it beats 9 as a number.
        QTest::newRow("leading zeros") << "1.010.0"
                                       << "1.9.0" << 1;
        QTest::newRow("leading v") << "v1.10.0"
                                   << "1.9.0" << 1;
        // A pre-release suffix makes the version older than the same release without it.
        QTest::newRow("pre-release before release") << "1.10.0-beta"
                                                    << "1.10.0" << -1;
        // The part exceeds 64 bits yet must still compare as the larger number.
        QTest::newRow("numbers longer than 64 bits") << "1.100000000000000000000"
                                                     << "1.99" << 1;
        // Non-numeric text counts as 0, so it sorts below 0.0.1.
        QTest::newRow("garbage reads as zero") << "latest"
                                               << "0.0.1" << -1;
        QTest::newRow("empty") << ""
                               << "1.0.0" << -1;
    }
    void dottedVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(DottedVersion::compare(a, b), expected);
        // Swapping the arguments must negate the result.
        QCOMPARE(DottedVersion::compare(b, a), -expected);
    }

    void jsonForm() {
        const QJsonObject full{
            {"app_version", "1.2.0"}, {"apk_download_url", "d"},      {"wechat", "w"},
            {"qq_group_number", 42},  {"qq_group_android_key", "ka"}, {"qq_group_ios_key", "ki"},
            {"user_guide_zh", "zh"},  {"user_guide_en", "en"}};
        const std::optional<AppInfo> info = AppInfo::fromJson(full);
        QVERIFY(info);
        QCOMPARE(info->wechat, "w");
        // A numeric group number is read as its text.
        QCOMPARE(info->qqGroupNumber, "42");
        // Written back with every key but "wechat".
        QJsonObject expected = full;
        expected.remove("wechat");
        expected["qq_group_number"] = "42";
        QCOMPARE(info->toJson(), expected);

        // Missing or mistyped fields keep their defaults; a document without a version text is
        // not one.
        const AppInfo partial =
            AppInfo::fromJson({{"app_version", "3.0"}, {"user_guide_en", true}}).value();
        QCOMPARE(partial.userGuideEn, AppInfo::defaults().userGuideEn);
        QCOMPARE(partial.apkDownloadUrl, AppInfo::defaults().apkDownloadUrl);
        // A numeric app_version rejects the whole document.
        QVERIFY(!AppInfo::fromJson({{"app_version", 3}}));
        QCOMPARE(AppInfo::defaults().appVersion, "1.0.0");
    }

    // The update check against the local server: (document, installed version) → the newer
    // release or nothing; documents that cannot be read give the defaults, whose version never
    // counts as newer.
    void updateCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("newer");    // empty: no newer version
        QTest::addColumn<QString>("fetched");  // the version the process keeps
        // Example: CARDLOOM_VERSION against 9.0.0 reports 9.0.0 as newer; for same and older
        // nothing is reported, yet the fetched version is still cached.
        QTest::newRow("newer") << "/newer.json" << CARDLOOM_VERSION << "9.0.0"
                               << "9.0.0";
        QTest::newRow("same") << "/same.json" << CARDLOOM_VERSION << "" << CARDLOOM_VERSION;
        QTest::newRow("older") << "/older.json" << CARDLOOM_VERSION << ""
                               << "0.9.9";
        QTest::newRow("1.10.0 over 1.9.0") << "/v1_10.json"
                                           << "1.9.0"
                                           << "1.10.0"
                                           << "1.10.0";
        QTest::newRow("1.9.0 under 1.10.0") << "/v1_9.json"
                                            << "1.10.0"
                                            << ""
                                            << "1.9.0";
        // The four unreadable documents cache the defaults, whose version 1.0.0 is why fetched
        // reads 1.0.0.
        QTest::newRow("404") << "/missing.json" << CARDLOOM_VERSION << ""
                             << "1.0.0";
        QTest::newRow("invalid JSON") << "/bad.json" << CARDLOOM_VERSION << ""
                                      << "1.0.0";
        QTest::newRow("not an object") << "/array.json" << CARDLOOM_VERSION << ""
                                       << "1.0.0";
        QTest::newRow("version not a text") << "/numbered.json" << CARDLOOM_VERSION << ""
                                            << "1.0.0";
    }
    void updateCheck() {
        QFETCH(QString, path);
        QFETCH(QString, installed);
        QFETCH(QString, newer);
        QFETCH(QString, fetched);
        auto& service = AppInfoService::instance();
        // The URL is set per row; the comparison with fetched below checks that the cache holds
        // this row's document.
        service.setDocumentUrl(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
        bool answered = false;
        std::optional<AppInfo> result;
        UpdateService::hasNewVersion(
            [&](const std::optional<AppInfo>& info) {
                answered = true;
                result = info;
            },
            installed);
        // The callback may run from the event loop, which QTRY keeps running for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(result ? result->appVersion : QString(), newer);
        if (result) {
            // The URL confirms that the result came from the document of that version.
            QCOMPARE(result->apkDownloadUrl, "http://127.0.0.1/cardloom-" + newer);
        }
        // cached() holds a value after every answer, the defaults when the document could not be
        // read.
        QCOMPARE(service.cached().value().appVersion, fetched);
    }

    // However often it is asked, also while the first fetch runs, the document is fetched once.
    void fetchedOncePerProcess() {
        auto& service = AppInfoService::instance();
        service.setDocumentUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/newer.json").arg(m_port)));
        QStringList versions;
        // Three calls in a row, before any reply can arrive, check that requests made while the
        // fetch runs share it.
        for (int i = 0; i < 3; ++i) {
            service.init([&](const AppInfo& info) { versions << info.appVersion; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(versions.size(), 3, 10000);
        // A fourth call after the fetch has been answered is served from the cache, still without
        // another fetch.
        service.init([&](const AppInfo& info) { versions << info.appVersion; });
        QCOMPARE(versions, QStringList(4, "9.0.0"));
        QCOMPARE(service.fetchCount(), 1);
    }

    // A server that takes the connection and never answers, and an address where nothing
    // listens: both end in the defaults within the time-outs, and the event loop keeps running
    // meanwhile.
    void unansweredRequestsTimeOut_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("never answers") << true;
        QTest::newRow("nothing listens") << false;
    }
    void unansweredRequestsTimeOut() {
        QFETCH(bool, listening);
        QTcpServer silent;
        QList<QTcpSocket*> held;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const quint16 port = silent.serverPort();
        // Accepted sockets are kept open and never answered, so the request hangs until the
        // client's time-out.
        connect(&silent, &QTcpServer::newConnection, this,
                [&] { held << silent.nextPendingConnection(); });
        if (!listening) {
            // Closing frees the port, so the connection attempt gets no listener.
            silent.close();
        }
        auto& service = AppInfoService::instance();
        // Short time-outs, at most 400 ms each, keep both rows fast.
        service.setApi(std::make_shared<Api>(Api::Timeouts{300, 400, 400}));
        service.setDocumentUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/app_info.json").arg(port)));

        // The 20 ms ticker counts event-loop turns while the request waits.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);
        bool answered = false;
        std::optional<AppInfo> result;
        QElapsedTimer clock;
        clock.start();
        UpdateService::hasNewVersion(
            [&](const std::optional<AppInfo>& info) {
                answered = true;
                result = info;
            },
            CARDLOOM_VERSION);
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        // No newer version is reported, and the defaults are what gets cached.
        QVERIFY(!result);
        QCOMPARE(service.cached().value(), AppInfo::defaults());
        if (listening) {
            QVERIFY(!held.isEmpty());
            // More than three ticks, about 60 ms of ticking, show the wait did not block the loop.
            QVERIFY(ticks > 3);  // the loop ran while waiting
        }
        qDeleteAll(held);
    }

    void communityHelpers() {
        AppInfo info = AppInfo::defaults();
        info.qqGroupNumber = "123456";
        // The & in the key checks that the join URL encodes it as %26.
        info.qqGroupIosKey = "k&ey";
        info.wechat = "cardloom_notes";
        QVERIFY(AppInfoService::hasQqGroup(info));
        QVERIFY(AppInfoService::hasWechat(info));
        // The defaults carry no group number, so they have no group.
        QVERIFY(!AppInfoService::hasQqGroup(AppInfo::defaults()));

        // The join link carries the number and the key, encoded.
        const QUrl join = AppInfoService::qqGroupJoinUrl(info);
        QCOMPARE(join.scheme(), "mqqapi");
        QVERIFY(join.toString(QUrl::FullyEncoded).contains("uin=123456"));
        QVERIFY(join.toString(QUrl::FullyEncoded).contains("key=k%26ey"));

        RecordingPlatform platform;
        AppInfoService::joinQqGroup(info, platform);
        QCOMPARE(platform.opened, QList<QUrl>{join});
        // A successful open copies nothing.
        QVERIFY(platform.copied.isEmpty());

        // No QQ installed: the number goes to the clipboard, with a message for 3 seconds.
        platform.failingSchemes = {"mqqapi"};
        AppInfoService::joinQqGroup(info, platform);
        QCOMPARE(platform.copied, QStringList{"123456"});
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages.last().second, 3000);

        // On a phone the account's name is copied, with a message for 10 seconds.
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Android);
        AppInfoService::followWechat(info, platform);
        QCOMPARE(platform.copied.last(), "cardloom_notes");
        QCOMPARE(platform.messages.last().second, 10000);
        QVERIFY(AppInfoService::qqGroupJoinUrl(info).toString().startsWith("mqqopensdkapi:"));
    }

private:
    QTemporaryDir m_site;
    QProcess m_server;
    quint16 m_port = 0;
};

QTEST_GUILESS_MAIN(TestAppInfo)
#include "tst_app_info.moc"
