// Cloud backup upload: a copy of a generated 100k-card database uploaded to rclone's WebDAV
// server on 127.0.0.1, next to a floor measured in the same run: `curl -T` of the same file to
// the same server. Two figures for the app: the whole backup (OPTIONS, the database streamed
// by PUT under the temporary name, the check that it was not written meanwhile, MOVE to the
// final name) and the PUT alone. Memory:
// the rise of the process's peak resident size ("VmHWM", reset before each upload) over the
// resident size before it. Also the longest pause of the event loop during a backup (a timer
// ticks every millisecond), which is what a window would feel.
//
// The generated collection is the benchmarks' shared one (bench_data/).

#include "GeneratedCollection.h"

#include "shell/LocalTimeZone.h"
#include "shell/PreferenceStore.h"
#include "store/MyDatabase.h"
#include "sync/FileDatabaseFiles.h"
#include "sync/SecretStore.h"
#include "sync/TaskWait.h"
#include "sync/WebDavClient.h"
#include "sync/WebDavSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCards = 100000;
constexpr int kRounds = 5;
constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-password";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double statusMegabytes(const char* field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void resetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write("5");
    }
}

int freePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Nothing here reads the secret store: the settings are tested straight away.
class NoSecrets : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

// Runs `work` while a 1 ms timer ticks; gives the longest gap between ticks in ms.
template <class Work>
double longestPause(Work work) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    work();
    return double(std::max(longest, clock.elapsed() - last));
}

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    QCoreApplication app(argc, argv);
    const QString database = GeneratedCollection::file(kCards);
    const double megabytes = QFileInfo(database).size() / 1048576.0;
    std::printf("database: %d cards, %.1f MB\n", kCards, megabytes);

    QTemporaryDir serverDir;
    const int port = freePort();
    QProcess rclone;
    rclone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    rclone.start("rclone", {"serve", "webdav", serverDir.path(), "--config", "/dev/null", "--addr",
                            QStringLiteral("127.0.0.1:%1").arg(port), "--baseurl", "/dav", "--user",
                            kUser, "--pass", kPassword, "--dir-cache-time", "1s"});
    if (!rclone.waitForStarted()) {
        std::fprintf(stderr, "rclone did not start\n");
        return 1;
    }
    for (int i = 0; i < 300; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (socket.waitForConnected(100)) {
            break;
        }
        QThread::msleep(20);
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/dav/").arg(port);

    QTemporaryDir appDir;
    PreferenceStore preferences(appDir.filePath("preferences.json"));
    NoSecrets secrets;
    FileDatabaseFiles files(database);
    WebDavSync sync(preferences, secrets, files);
    WebdavSyncConfig config;
    config.webdavHost = base;
    config.webdavAccount = kUser;
    config.webdavPassword = kPassword;
    waitForTask(sync._testConnect(config));
    auto client = sync.client();

    std::vector<double> curlTimes, backupTimes, putTimes, rssRises, pauses;
    for (int round = 0; round < kRounds; ++round) {
        // Floor: curl -T of the same file to the same server.
        QElapsedTimer timer;
        timer.start();
        const int code = QProcess::execute(
            "curl", {"-s", "-o", "/dev/null", "-u", QStringLiteral("%1:%2").arg(kUser, kPassword),
                     "-T", database, base + QStringLiteral("cardloom/curl-%1.db").arg(round)});
        curlTimes.push_back(timer.nsecsElapsed() / 1e9);
        if (code != 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }

        // The whole backup, with the local copy.
        const double before = statusMegabytes("VmRSS:");
        resetPeak();
        timer.restart();
        qint64 stamp = 0;
        pauses.push_back(longestPause([&] { stamp = waitForTask(sync.backupDatabase()); }));
        backupTimes.push_back(timer.nsecsElapsed() / 1e9);
        rssRises.push_back(statusMegabytes("VmHWM:") - before);

        // The PUT alone.
        timer.restart();
        const WebDavResponse put =
            waitForTask(client->put(QStringLiteral("put-%1.db").arg(round), database));
        putTimes.push_back(timer.nsecsElapsed() / 1e9);
        if (put.status != 201 && put.status != 204) {
            std::fprintf(stderr, "PUT answered %d\n", put.status);
            return 1;
        }
        // Room for the next round.
        for (const QString& name : QDir(serverDir.filePath("cardloom")).entryList(QDir::Files)) {
            QFile::remove(serverDir.filePath("cardloom/" + name));
        }
        QThread::msleep(1100);  // rclone's listing cache
    }
    rclone.terminate();
    rclone.waitForFinished();

    const double floor = median(curlTimes);
    std::printf("curl -T (floor):          %.3f s  (%.0f MB/s)\n", floor, megabytes / floor);
    std::printf("backup (whole upload):    %.3f s  = %.2fx floor (target <= 1.3x)\n",
                median(backupTimes), median(backupTimes) / floor);
    std::printf("PUT alone:                %.3f s  = %.2fx floor\n", median(putTimes),
                median(putTimes) / floor);
    std::printf("peak RSS rise in backup:  %.1f MB (target < 20 MB)\n",
                *std::max_element(rssRises.begin(), rssRises.end()));
    std::printf("longest event-loop pause: %.0f ms (median of rounds)\n", median(pauses));
    return 0;
}
