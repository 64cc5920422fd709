// Markdown import of 10k generated cards, exported with our own Markdown export, into an empty
// database, next to two floors measured in the same run, each reading the same files from disk
// in one transaction: one inserts a card row (id, title, body, times) per file with one prepared
// statement; the other inserts every row the import ends with (cards, tags, tag links, parent
// links, references: about seven rows a card), copied from the import's result before the
// timing, with one prepared statement per table. The import is measured from the ZIP archive
// (entries inflated in memory) and from the archive's files extracted to a folder. Times are
// wall-clock medians of several rounds; each round starts from an empty database whose schema is
// made before the timing.
//
// Memory: the rise of the peak resident size during one import from the archive, next to its
// largest file and the archive's size.

#include "BenchSupport.h"
#include "GeneratedCollection.h"

#include "backup/MarkdownExporter.h"
#include "backup/MarkdownImporter.h"
#include "backup/ZipSource.h"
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

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

namespace {

using BenchSupport::median;

QString dataFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/import_bench_data";
    QDir().mkpath(folder);
    return folder;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wall-clock and processor time of one run: the machine is shared, so the processor time is
// the steadier figure.
struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
    void measure(const std::function<void()>& work) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) * 1e-9);
        cpu.push_back(cpuSeconds() - cpuBefore);
    }
};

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

// Every row of the tables an import writes, as read from a database.
struct TableRows {
    QByteArray insert;
    std::vector<std::vector<std::variant<qint64, QString>>> rows;
};

std::vector<TableRows> rowsOf(MyDatabase& database) {
    std::vector<TableRows> tables;
    // Each table's texts come first, then its integers (times, status).
    const std::pair<const char*, int> kTables[] = {{"meta_card_rows", 3},
                                                   {"tag_rows", 2},
                                                   {"meta_card_tag_rows", 3},
                                                   {"edge_rows", 3},
                                                   {"reference_rows", 3}};
    for (const auto& [table, firstInteger] : kTables) {
        sql::Statement select = database.connection().prepare(QByteArray("SELECT * FROM ") + table);
        TableRows rows;
        while (select.step()) {
            std::vector<std::variant<qint64, QString>> row;
            for (int c = 0; c < select.columnCount(); ++c) {
                if (c < firstInteger) {
                    row.emplace_back(select.text(c));
                } else {
                    row.emplace_back(select.int64(c));
                }
            }
            rows.rows.push_back(std::move(row));
        }
        const int columns = rows.rows.empty() ? 0 : int(rows.rows.front().size());
        QByteArray marks;
        for (int c = 0; c < columns; ++c) {
            marks += c == 0 ? "?" : ", ?";
        }
        rows.insert = QByteArray("INSERT INTO ") + table + " VALUES (" + marks + ")";
        tables.push_back(std::move(rows));
    }
    return tables;
}

// The second floor: every file read, and the given rows inserted.
void floorAllRows(const QStringList& files, const std::vector<TableRows>& tables,
                  MyDatabase& database) {
    sql::Connection& connection = database.connection();
    // The page cache the import gives itself.
    connection.execute("PRAGMA cache_size = -32768");
    sql::Transaction transaction(connection);
    qint64 bytes = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bytes += QString::fromUtf8(file.readAll()).size();
        }
    }
    for (const TableRows& table : tables) {
        if (table.rows.empty()) {
            continue;
        }
        sql::Statement insert = connection.prepare(table.insert);
        for (const auto& row : table.rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                std::visit([&](const auto& value) { insert.bind(int(c) + 1, value); }, row[c]);
            }
            insert.exec();
            insert.reset();
        }
    }
    transaction.commit();
    if (bytes < 0) {
        std::printf("?");
    }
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
    std::vector<TableRows> imported;
    {
        auto database = emptyDatabase(target);
        MarkdownImporter(*database).importPath(archive);
        imported = rowsOf(*database);
    }
    qsizetype importedRows = 0;
    for (const TableRows& table : imported) {
        importedRows += qsizetype(table.rows.size());
    }
    Timing floor, floorAll, fromZip, fromFolder, readZip;
    qsizetype floorRows = 0;
    int created = 0;
    double peakRise = -1;
    for (int round = 0; round < rounds; ++round) {
        {
            auto database = emptyDatabase(target);
            floor.measure([&] { floorRows = floorImport(files, *database); });
        }
        readZip.measure([&] {
            ZipSource source(archive);
            for (const SourceEntry& entry : source.entries()) {
                source.read(entry, ImportLimits{}.fileBytes);
            }
        });
        {
            auto database = emptyDatabase(target);
            floorAll.measure([&] { floorAllRows(files, imported, *database); });
        }
        {
            auto database = emptyDatabase(target);
            BenchSupport::resetPeak();
            const double before = BenchSupport::statusMegabytes("VmHWM");
            fromZip.measure(
                [&] { created = MarkdownImporter(*database).importPath(archive).cardsCreated; });
            if (round == 0) {
                peakRise = BenchSupport::statusMegabytes("VmHWM") - before;
            }
        }
        {
            auto database = emptyDatabase(target);
            fromFolder.measure([&] { MarkdownImporter(*database).importPath(folder); });
        }
    }
    QFile::remove(target);

    std::printf(
        "   Markdown import of %lld cards (%lld files, %.1f MB archive, %lld rows written)\n",
        static_cast<long long>(created), static_cast<long long>(files.size()),
        QFileInfo(archive).size() / 1e6, static_cast<long long>(importedRows));
    std::printf("     medians in ms: wall (processor)\n");
    auto line = [](const char* name, const Timing& t) {
        std::printf("     %-48s %8.1f (%8.1f)\n", name, median(t.wall) * 1e3, median(t.cpu) * 1e3);
    };
    line("floor A  read files + one card row each", floor);
    line("floor B  read files + the same rows", floorAll);
    line("import from the ZIP archive", fromZip);
    line("import from the folder", fromFolder);
    line("(reading the archive's entries alone)", readZip);
    auto ratio = [](const char* name, const Timing& ours, const Timing& base) {
        std::printf("     %-30s wall %.2f  processor %.2f (limit 2.00)\n", name,
                    median(ours.wall) / median(base.wall), median(ours.cpu) / median(base.cpu));
    };
    ratio("ZIP archive / floor A", fromZip, floor);
    ratio("ZIP archive / floor B", fromZip, floorAll);
    ratio("folder / floor A", fromFolder, floor);
    ratio("folder / floor B", fromFolder, floorAll);
    std::printf("     peak memory rise of one import %.1f MB (largest file %.3f MB)\n", peakRise,
                largest / 1e6);
    return 0;
}
