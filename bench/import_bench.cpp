// Markdown import of 10k generated cards, exported with our own Markdown export, into an empty
// database, next to a floor measured in the same run: reading the same files from disk and
// inserting the same card rows (id, title, body, times) with one prepared statement in one
// transaction. The import is measured from the ZIP archive (entries inflated in memory) and from
// the archive's files extracted to a folder. Times are wall-clock medians of several rounds;
// each round starts from an empty database whose schema is made before the timing.
//
// Memory: the rise of the peak resident size during one import from the archive, next to its
// largest file and the archive's size.

#include "BenchSupport.h"
#include "GeneratedCollection.h"

#include "backup/MarkdownExporter.h"
#include "backup/MarkdownImporter.h"
#include "model/Id.h"
#include "shell/LocalTimeZone.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using BenchSupport::median;

QString dataFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/import_bench_data";
    QDir().mkpath(folder);
    return folder;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) * 1e-9;
}

// An empty database with its tables, opened, at `path`.
std::unique_ptr<MyDatabase> emptyDatabase(const QString& path) {
    QFile::remove(path);
    auto database = std::make_unique<MyDatabase>(MyDatabase::constructDb(path));
    database->connection().handle();
    return database;
}

// The floor: every file read, its title taken from the first line, and one row inserted per
// file through one prepared statement, in one transaction.
qsizetype floorImport(const QStringList& files, MyDatabase& database) {
    sql::Connection& connection = database.connection();
    sql::Transaction transaction(connection);
    sql::Statement insert = connection.prepare(
        "INSERT INTO meta_card_rows (id, title, content, created_at, updated_at, sync_status, "
        "synced_at) VALUES (?, ?, ?, ?, ?, 0, 0)");
    qsizetype rows = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = file.readAll();
        const qsizetype end = bytes.indexOf('\n');
        const QString title = QString::fromUtf8(bytes.mid(2, end - 2));
        const qint64 time = QFileInfo(file).lastModified().toSecsSinceEpoch();
        insert.bind(1, Id::newId());
        insert.bind(2, title);
        insert.bind(3, QString::fromUtf8(bytes.mid(end + 1)));
        insert.bind(4, time);
        insert.bind(5, time);
        insert.exec();
        insert.reset();
        ++rows;
    }
    transaction.commit();
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LocalTimeZone::useCachedZone();
    const int rounds = BenchSupport::roundsOption(argc, argv, 3);
    constexpr qsizetype kCards = 10000;

    const QString collection = GeneratedCollection::file(kCards);
    const QString archive = dataFolder() + "/export.zip";
    const QString folder = dataFolder() + "/export";
    {
        MyDatabase database(MyDatabase::constructDb(collection));
        const QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        MarkdownExporter::generateMarkdownZip(cards, archive);
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess unzip;
    unzip.start("unzip", {"-q", "-o", archive, "-d", folder});
    if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0) {
        std::printf("unzip failed\n");
        return 1;
    }
    QStringList files;
    qint64 largest = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        files.append(it.next());
        largest = std::max(largest, it.fileInfo().size());
    }
    files.sort();

    const QString target = dataFolder() + "/target.db";
    std::vector<double> floor, fromZip, fromFolder;
    qsizetype floorRows = 0;
    int imported = 0;
    double peakRise = -1;
    for (int round = 0; round < rounds; ++round) {
        {
            auto database = emptyDatabase(target);
            floor.push_back(seconds([&] { floorRows = floorImport(files, *database); }));
        }
        {
            auto database = emptyDatabase(target);
            BenchSupport::resetPeak();
            const double before = BenchSupport::statusMegabytes("VmHWM");
            fromZip.push_back(seconds(
                [&] { imported = MarkdownImporter(*database).importPath(archive).cardsCreated; }));
            if (round == 0) {
                peakRise = BenchSupport::statusMegabytes("VmHWM") - before;
            }
        }
        {
            auto database = emptyDatabase(target);
            fromFolder.push_back(seconds([&] { MarkdownImporter(*database).importPath(folder); }));
        }
    }
    QFile::remove(target);

    const double floorSeconds = median(floor);
    std::printf("   Markdown import of %lld cards (%lld files, %.1f MB archive)\n",
                static_cast<long long>(imported), static_cast<long long>(files.size()),
                QFileInfo(archive).size() / 1e6);
    std::printf("     floor  read files + one prepared insert (%lld rows) %8.1f ms\n",
                static_cast<long long>(floorRows), floorSeconds * 1e3);
    std::printf("     import from the ZIP archive   %8.1f ms  ratio %.2f (limit 2.00)\n",
                median(fromZip) * 1e3, median(fromZip) / floorSeconds);
    std::printf("     import from the folder        %8.1f ms  ratio %.2f (limit 2.00)\n",
                median(fromFolder) * 1e3, median(fromFolder) / floorSeconds);
    std::printf("     peak memory rise of one import %.1f MB (largest file %.3f MB)\n", peakRise,
                largest / 1e6);
    return 0;
}
