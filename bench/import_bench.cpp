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
#include <variant>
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
    std::vector<double> floor, floorAll, fromZip, fromFolder;
    qsizetype floorRows = 0;
    int created = 0;
    double peakRise = -1;
    for (int round = 0; round < rounds; ++round) {
        {
            auto database = emptyDatabase(target);
            floor.push_back(seconds([&] { floorRows = floorImport(files, *database); }));
        }
        {
            auto database = emptyDatabase(target);
            floorAll.push_back(seconds([&] { floorAllRows(files, imported, *database); }));
        }
        {
            auto database = emptyDatabase(target);
            BenchSupport::resetPeak();
            const double before = BenchSupport::statusMegabytes("VmHWM");
            fromZip.push_back(seconds(
                [&] { created = MarkdownImporter(*database).importPath(archive).cardsCreated; }));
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
    const double floorAllSeconds = median(floorAll);
    std::printf(
        "   Markdown import of %lld cards (%lld files, %.1f MB archive, %lld rows written)\n",
        static_cast<long long>(created), static_cast<long long>(files.size()),
        QFileInfo(archive).size() / 1e6, static_cast<long long>(importedRows));
    std::printf("     floor A  read files + one card row each (%lld rows)   %8.1f ms\n",
                static_cast<long long>(floorRows), floorSeconds * 1e3);
    std::printf("     floor B  read files + the same %lld rows             %8.1f ms\n",
                static_cast<long long>(importedRows), floorAllSeconds * 1e3);
    for (const auto& [name, times] : {std::pair{"from the ZIP archive", &fromZip},
                                      std::pair{"from the folder     ", &fromFolder}}) {
        const double ours = median(*times);
        std::printf("     import %s %8.1f ms  ratio A %.2f  ratio B %.2f (limit 2.00)\n", name,
                    ours * 1e3, ours / floorSeconds, ours / floorAllSeconds);
    }
    std::printf("     peak memory rise of one import %.1f MB (largest file %.3f MB)\n", peakRise,
                largest / 1e6);
    return 0;
}
