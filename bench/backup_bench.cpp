// Backup and Markdown export on generated collections of 10k and 100k cards, each next to a
// floor measured in the same run on the same file:
//
// - backup export (the live database copied through SQLite's online backup, in one go as the
//   command line does and in the slices the app runs between events) against
//   `sqlite3 FILE ".backup COPY"`;
// - Markdown export (every card as a deflated entry of one ZIP archive, streamed to its file)
//   against `zip -q -r` over the same files already written to disk.
//
// Times are wall-clock medians of several rounds, the floor's including the start of its
// process. The export's memory is the rise of the peak resident size over the size before it
// (the cards it reads are loaded before), next to the bound of twice its largest entry.
// The generated collections are those every benchmark shares (GeneratedCollection.h); the
// copies and archives are written next to the executable (backup_bench_data/).

#include "BenchSupport.h"
#include "GeneratedCollection.h"

#include "backup/CardToMarkdown.h"
#include "backup/DatabaseService.h"
#include "backup/DatabaseSnapshot.h"
#include "backup/MarkdownExporter.h"
#include "model/MetaCard.h"
#include "shell/LocalTimeZone.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchSupport::median;

constexpr int kRounds = 5;
constexpr int kZipRounds = 3;

QString dataFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/backup_bench_data";
    QDir().mkpath(folder);
    return folder;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall-clock and processor time (of this process, or of the processes it waited for) of one run.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing measure(const std::function<void()>& work, int who = RUSAGE_SELF) {
    const double cpuBefore = cpuSeconds(who);
    QElapsedTimer timer;
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) * 1e-9, cpuSeconds(who) - cpuBefore};
}

double seconds(const std::function<void()>& work) {
    return measure(work).wall;
}

bool runProcess(const QString& program, const QStringList& args, const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(program, args);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

void backupExport(const QString& path) {
    const QString copy = dataFolder() + "/copy.db";
    MyDatabase database(MyDatabase::constructDb(path));
    DatabaseService service(database);
    database.connection().handle();  // opened before the timing
    std::vector<double> whole, sliced, floor;
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(copy);
        floor.push_back(seconds([&] {
            if (!runProcess("sqlite3", {path, ".backup '" + copy + "'"})) {
                std::printf("   sqlite3 .backup failed\n");
            }
        }));
        QFile::remove(copy);
        whole.push_back(seconds([&] { service.exportDatabaseTo(copy); }));
        QFile::remove(copy);
        sliced.push_back(seconds([&] {
            auto snapshot = service.startSnapshot(copy);
            while (!snapshot->step(1024)) {
            }
            snapshot->commit();
        }));
    }
    QFile::remove(copy);
    const double floorSeconds = median(floor);
    std::printf("   backup export: %.1f MB file\n", QFileInfo(path).size() / 1e6);
    std::printf("     floor  sqlite3 .backup        %8.1f ms\n", floorSeconds * 1e3);
    std::printf("     export in one go              %8.1f ms  ratio %.2f (limit 1.20)\n",
                median(whole) * 1e3, median(whole) / floorSeconds);
    std::printf("     export in slices of 1024 pages %7.1f ms  ratio %.2f (limit 1.20)\n",
                median(sliced) * 1e3, median(sliced) / floorSeconds);
}

QList<MetaCard> loadCards(const QString& path) {
    MyDatabase database(MyDatabase::constructDb(path));
    return AllCardsReader(database).readAllCards().cards;
}

void markdownExport(const QString& path) {
    const QList<MetaCard> cards = loadCards(path);
    const QString archive = dataFolder() + "/cards.zip";
    const QString floorArchive = dataFolder() + "/floor.zip";
    // The floor's input: the same entries as files on disk, written before the timing.
    const QString files = dataFolder() + "/entries";
    QDir(files).removeRecursively();
    QDir().mkpath(files);
    const QStringList names = MarkdownExporter::entryNames(cards);
    qint64 largest = 0;
    qint64 total = 0;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QByteArray text = CardToMarkdown::contentUtf8(cards[i]);
        largest = std::max<qint64>(largest, text.size());
        total += text.size();
        QFile file(files + '/' + names[i]);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text);
        }
    }
    std::vector<double> ours, floor, oursCpu, floorCpu;
    double peakRise = 0;
    for (int round = 0; round < kZipRounds; ++round) {
        QFile::remove(floorArchive);
        const Timing zip = measure(
            [&] {
                if (!runProcess("zip", {"-q", "-r", floorArchive, "entries"}, dataFolder())) {
                    std::printf("   zip failed\n");
                }
            },
            RUSAGE_CHILDREN);
        floor.push_back(zip.wall);
        floorCpu.push_back(zip.cpu);
        QFile::remove(archive);
        const double before = BenchSupport::statusMegabytes("VmRSS");
        BenchSupport::resetPeak();
        const Timing export_ =
            measure([&] { MarkdownExporter::generateMarkdownZip(cards, archive); });
        ours.push_back(export_.wall);
        oursCpu.push_back(export_.cpu);
        peakRise = std::max(peakRise, BenchSupport::statusMegabytes("VmHWM") - before);
    }
    const double floorSeconds = median(floor);
    std::printf(
        "   Markdown export: %lld cards, %.1f MB of text, archive %.1f MB (zip's %.1f MB)\n",
        static_cast<long long>(cards.size()), total / 1e6, QFileInfo(archive).size() / 1e6,
        QFileInfo(floorArchive).size() / 1e6);
    std::printf("     floor  zip -q -r              %8.1f ms  (processor %.1f ms)\n",
                floorSeconds * 1e3, median(floorCpu) * 1e3);
    std::printf(
        "     export                        %8.1f ms  ratio %.2f (limit 1.20)  "
        "(processor %.1f ms, ratio %.2f)\n",
        median(ours) * 1e3, median(ours) / floorSeconds, median(oursCpu) * 1e3,
        median(oursCpu) / median(floorCpu));
    std::printf("     peak memory rise %.1f MB (largest entry %.1f KB)\n", peakRise,
                largest / 1024.0);
    QDir(files).removeRecursively();
    QFile::remove(archive);
    QFile::remove(floorArchive);
}

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    QCoreApplication app(argc, argv);
    // Collection sizes may be given as arguments; 10k and 100k by default.
    QList<qsizetype> sizes;
    for (const QString& arg : app.arguments().mid(1)) {
        sizes.append(arg.toLongLong());
    }
    if (sizes.isEmpty()) {
        sizes = {10000, 100000};
    }
    for (const qsizetype cards : sizes) {
        const QString path = GeneratedCollection::file(cards);
        std::printf("== %lld cards\n", static_cast<long long>(cards));
        backupExport(path);
        markdownExport(path);
        std::fflush(stdout);
    }
    return 0;
}
