// Start-up: the time from the start of the app to its first frame showing cards, with an empty
// collection, 100k and 1M generated cards, in the same run (rounds interleaved, so the load of
// the machine falls on every case alike); the time until every card has been read; and the
// app's peak resident size against the raw text of the collection (titles and bodies as UTF-8).
//
// The app runs as a user starts it (`cardloom --data-dir DIR --screenshot FILE`, which quits
// once the window has settled and every card is read) on the offscreen platform, under
// /usr/bin/time for its peak resident size. A first start per collection, not counted, fills
// the formula cache, as any later start of a user finds it.
//
// Usage: startup_bench [ROUNDS [CARDS...]]   (default: 5 rounds; 0, 100000 and 1000000 cards)
// Generated files are kept next to the executable (bench_data/) and reused.

#include "GeneratedCollection.h"
#include "shell/LocalTimeZone.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A data folder holding a collection of `cards` cards (none: an empty folder): its database
// file is a link to the generated collection the other benchmarks use.
QString collectionFolder(qsizetype cards) {
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_data/start-%1").arg(cards);
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/cardloom.db");
    if (cards > 0 && !QFileInfo::exists(file)) {
        QFile::link(GeneratedCollection::file(cards), file);
    }
    return folder;
}

// Titles and bodies as UTF-8, in bytes.
qint64 rawTextBytes(const QString& folder) {
    const QString file = folder + QStringLiteral("/cardloom.db");
    if (!QFileInfo::exists(file)) {
        return 0;
    }
    sql::Connection connection(file);
    sql::Statement stmt = connection.prepare(
        "SELECT sum(length(CAST(title AS BLOB)) + length(CAST(content AS BLOB))) FROM "
        "meta_card_rows");
    return stmt.step() ? stmt.int64(0) : 0;
}

struct Start {
    double firstFrameMs = -1;
    qsizetype firstCards = 0;
    double everyCardMs = -1;  // -1: all were there at the first frame
    double peakKiB = -1;
};

Start startOnce(const QString& app, const QString& folder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        QStringLiteral("/usr/bin/time"),
        {QStringLiteral("-f"), QStringLiteral("peak-rss-kib=%M"), app, QStringLiteral("--data-dir"),
         folder, QStringLiteral("--screenshot"), folder + QStringLiteral("/start.png")});
    process.waitForFinished(10 * 60 * 1000);
    const QString output = QString::fromUtf8(process.readAll());
    Start start;
    static const QRegularExpression first(
        QStringLiteral("First frame with the card list: (\\d+) cards, (\\d+) ms after start"));
    static const QRegularExpression every(
        QStringLiteral("Every card read: (\\d+) cards, (\\d+) ms after start"));
    static const QRegularExpression peak(QStringLiteral("peak-rss-kib=(\\d+)"));
    if (const auto m = first.match(output); m.hasMatch()) {
        start.firstCards = m.captured(1).toLongLong();
        start.firstFrameMs = m.captured(2).toDouble();
    }
    if (const auto m = every.match(output); m.hasMatch()) {
        start.everyCardMs = m.captured(2).toDouble();
    }
    if (const auto m = peak.match(output); m.hasMatch()) {
        start.peakKiB = m.captured(1).toDouble();
    }
    if (start.firstFrameMs < 0 || start.peakKiB < 0) {
        std::printf("   !! unexpected output:\n%s\n", qPrintable(output.right(2000)));
    }
    return start;
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {-1, -1, -1};
    }
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
    args.removeFirst();
    const int rounds = args.isEmpty() ? 5 : args.takeFirst().toInt();
    QList<qsizetype> sizes;
    for (const QString& arg : args) {
        sizes.append(arg.toLongLong());
    }
    if (sizes.isEmpty()) {
        sizes = {0, 100000, 1000000};
    }
    const QString app = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/cardloom");
    if (!QFileInfo::exists(app)) {
        std::fprintf(stderr, "No app at %s: build the cardloom target first\n", qPrintable(app));
        return 1;
    }
    QMap<qsizetype, QString> folders;
    for (const qsizetype cards : sizes) {
        folders.insert(cards, collectionFolder(cards));
        startOnce(app, folders[cards]);  // fills the formula cache
    }
    QMap<qsizetype, std::vector<double>> firstFrames;
    QMap<qsizetype, std::vector<double>> everyCard;
    QMap<qsizetype, std::vector<double>> peaks;
    QMap<qsizetype, qsizetype> firstCards;
    for (int round = 0; round < rounds; ++round) {
        for (const qsizetype cards : sizes) {
            const Start start = startOnce(app, folders[cards]);
            firstFrames[cards].push_back(start.firstFrameMs);
            if (start.everyCardMs >= 0) {
                everyCard[cards].push_back(start.everyCardMs);
            }
            peaks[cards].push_back(start.peakKiB);
            firstCards[cards] = start.firstCards;
        }
    }
    const double empty = sizes.contains(0) ? spreadOf(firstFrames[0]).median : -1;
    const double hundredThousand =
        sizes.contains(100000) ? spreadOf(firstFrames[100000]).median : -1;
    for (const qsizetype cards : sizes) {
        const Spread frame = spreadOf(firstFrames[cards]);
        const Spread read = spreadOf(everyCard[cards]);
        const Spread peak = spreadOf(peaks[cards]);
        std::printf("P8 %7lld cards: first frame with %lld cards %6.0f ms (%.0f-%.0f)",
                    static_cast<long long>(cards), static_cast<long long>(firstCards[cards]),
                    frame.median, frame.low, frame.high);
        if (empty > 0 && cards > 0) {
            std::printf(" | %.2fx the empty start", frame.median / empty);
        }
        if (hundredThousand > 0 && cards > 100000) {
            std::printf(" | %.2fx the 100k start", frame.median / hundredThousand);
        }
        std::printf("\n");
        if (read.median >= 0) {
            std::printf("   every card read after %.0f ms (%.0f-%.0f)\n", read.median, read.low,
                        read.high);
        }
        const qint64 raw = rawTextBytes(folders[cards]);
        std::printf("P6 %7lld cards: peak RSS %.0f KiB (%.0f-%.0f)", static_cast<long long>(cards),
                    peak.median, peak.low, peak.high);
        if (raw > 0) {
            std::printf(" | raw text %.0f KiB | %.2fx (%.2f-%.2f)", double(raw) / 1024.0,
                        peak.median * 1024.0 / double(raw), peak.low * 1024.0 / double(raw),
                        peak.high * 1024.0 / double(raw));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
