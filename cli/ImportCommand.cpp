#include "CliCommand.h"

#include "backup/MarkdownImporter.h"
#include "store/MyDatabase.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

// import-md --db FILE SOURCE [--folder-tags] [--create-missing]: every Markdown file of the
// folder or ZIP archive SOURCE (or the one Markdown file SOURCE) as a card of the database FILE
// (created when missing), in one transaction. Prints the summary (ImportSummary::toText); on a
// failure nothing is imported.
int runImportMarkdown(const QStringList& args) {
    QString db;
    QString source;
    MarkdownImportOptions options;
    bool usage = false;
    for (qsizetype i = 0; i < args.size() && !usage; ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--db") && i + 1 < args.size() && db.isEmpty()) {
            db = args[++i];
        } else if (arg == QLatin1String("--folder-tags")) {
            options.folderTags = true;
        } else if (arg == QLatin1String("--create-missing")) {
            options.createMissing = true;
        } else if (!arg.startsWith(QLatin1String("--")) && source.isEmpty()) {
            source = arg;
        } else {
            usage = true;
        }
    }
    if (usage || db.isEmpty() || source.isEmpty()) {
        std::fprintf(stderr,
                     "Usage: cardloom-cli import-md --db FILE SOURCE [--folder-tags] "
                     "[--create-missing]\n");
        return 2;
    }
    if (!QFileInfo::exists(source)) {
        std::fprintf(stderr, "cardloom-cli import-md: %s: no such file or folder\n",
                     qPrintable(source));
        return 1;
    }
    try {
        MyDatabase database(MyDatabase::constructDb(db));
        const ImportSummary summary = MarkdownImporter(database, options).importPath(source);
        const QByteArray text = summary.toText().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli import-md: %s\n", error.what());
        return 1;
    }
    return 0;
}
