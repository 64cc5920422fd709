#include "CliCommand.h"

#include "backup/BackupToSelfException.h"
#include "backup/DatabaseFileError.h"
#include "backup/DatabaseService.h"
#include "backup/DatabaseSnapshot.h"
#include "backup/MarkdownExporter.h"
#include "backup/TimestampString.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"
#include "store/Sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// "--name value" pairs, each of `names` exactly once; none when the arguments say otherwise.
std::optional<QHash<QString, QString>> options(const QStringList& args, const QStringList& names) {
    QHash<QString, QString> values;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (!names.contains(args[i]) || i + 1 >= args.size() || values.contains(args[i])) {
            return std::nullopt;
        }
        values.insert(args[i], args[i + 1]);
    }
    if (values.size() != names.size()) {
        return std::nullopt;
    }
    return values;
}

// An existing folder stands for the file `name` in it.
QString outputPath(const QString& out, const QString& name) {
    return QFileInfo(out).isDir() ? QDir(out).filePath(name) : out;
}

bool exists(const char* command, const QString& path) {
    if (QFileInfo(path).isFile()) {
        return true;
    }
    std::fprintf(stderr, "cardloom-cli %s: %s: no such file\n", command, qPrintable(path));
    return false;
}

}  // namespace

// backup --db FILE --out PATH: a consistent copy of the database at FILE, even while the app
// writes to it, through SQLite's online backup. FILE is only read. Prints the copy's path.
int runBackup(const QStringList& args) {
    const auto values = options(args, {QStringLiteral("--db"), QStringLiteral("--out")});
    if (!values) {
        std::fprintf(stderr, "Usage: cardloom-cli backup --db FILE --out PATH\n");
        return 2;
    }
    const QString db = values->value(QStringLiteral("--db"));
    if (!exists("backup", db)) {
        return 1;
    }
    const QString out = outputPath(values->value(QStringLiteral("--out")), backupFileName());
    try {
        const auto source = sql::Connection::readOnly(db);
        DatabaseSnapshot::copy(*source, out);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli backup: %s\n", error.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}

// restore --db FILE --from BACKUP: replaces the database at FILE by BACKUP with the app's checks
// and replacement (the earlier database is kept next to FILE). Prints the path of that copy.
int runRestore(const QStringList& args) {
    const auto values = options(args, {QStringLiteral("--db"), QStringLiteral("--from")});
    if (!values) {
        std::fprintf(stderr, "Usage: cardloom-cli restore --db FILE --from BACKUP\n");
        return 2;
    }
    const QString db = values->value(QStringLiteral("--db"));
    const QString from = values->value(QStringLiteral("--from"));
    try {
        MyDatabase database(MyDatabase::constructDb(db));
        DatabaseService service(database);
        if (!service.replaceDatabase(from)) {
            std::fprintf(stderr, "cardloom-cli restore: %s: Not valid backup file of cardloom\n",
                         qPrintable(from));
            return 1;
        }
        const QStringList previous = service.previousDatabases();
        std::printf("%s\n", previous.isEmpty() ? "" : qPrintable(previous.first()));
    } catch (const BackupToSelfException&) {
        std::fprintf(stderr, "cardloom-cli restore: %s: The file is empty or cannot be read\n",
                     qPrintable(from));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli restore: %s\n", error.what());
        return 1;
    }
    return 0;
}

// export-md --db FILE --out ARCHIVE.zip: every card as a Markdown file in one ZIP archive, in
// the order of the app's list of all cards. Prints the number of cards.
int runExportMarkdown(const QStringList& args) {
    const auto values = options(args, {QStringLiteral("--db"), QStringLiteral("--out")});
    if (!values) {
        std::fprintf(stderr, "Usage: cardloom-cli export-md --db FILE --out ARCHIVE.zip\n");
        return 2;
    }
    const QString db = values->value(QStringLiteral("--db"));
    if (!exists("export-md", db)) {
        return 1;
    }
    const QString out = outputPath(values->value(QStringLiteral("--out")), markdownArchiveName());
    try {
        MyDatabase database(MyDatabase::constructDb(db));
        const QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        database.close();
        MarkdownExporter::generateMarkdownZip(cards, out);
        std::printf("cards: %lld\n", static_cast<long long>(cards.size()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli export-md: %s\n", error.what());
        return 1;
    }
    return 0;
}
