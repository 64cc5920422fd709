/*
 * Entry point of cardloom-cli: it sets up the Qt application, then hands the remaining arguments
 * to one command from a fixed table. Each CliCommand entry pairs the word typed on the command
 * line with a usage text and a function that receives the arguments after that word. The
 * function's return value becomes the exit code. printUsage prints the usage text of every entry,
 * so the help always matches the table.
 */
#include "CliCommand.h"

#include "shell/LocalTimeZone.h"

#include <QCoreApplication>
#ifdef CARDLOOM_WITH_FORMULAS
#include <QGuiApplication>
#endif

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

// The order here is the order of the help text and of the name lookup. typeset is listed only when
// CARDLOOM_WITH_FORMULAS is defined, so without it that name is an unknown command. Usage texts
// that span two lines carry their own newline and indentation, so they line up under printUsage's
// two-space prefix.
const CliCommand kCommands[] = {
    {"version", "version            print the version of the program", runVersion},
    {"check",
     "check --db PATH    open a database file (creating or upgrading it) and count its rows",
     runCheck},
    {"parse", "parse [--jsonl]    print the syntax tree of a card body read on stdin", runParse},
    {"render", "render [--latex] [--jump] [--selection START END]  print a body's rendered runs",
     runRender},
#ifdef CARDLOOM_WITH_FORMULAS
    {"typeset",
     "typeset 'TEX' --out FILE.png [--display] [--size PX] [--color #RRGGBB]\n"
     "                     write a LaTeX formula as an image",
     runTypeset},
#endif
    {"generate",
     "generate --cards N --seed S --out PATH [--tags T] [--force]\n"
     "                     write a made-up collection of N cards (the same for the same N and S)",
     runGenerate},
    {"dump", "dump --db PATH     print every card as JSON, one a line, in the all-cards order",
     runDump},
    {"stats",
     "stats --db PATH [--json] [--now ISO-TIME]\n"
     "                     print the statistics of a collection (cards per day, week, month, "
     "year,\n"
     "                     the heat map's levels); --now fixes the present as a local time",
     runStats},
    {"search",
     "search --db PATH [--jsonl] QUERY\n"
     "                     print the tags, then the ranked cards, that the search finds",
     runSearch},
    {"cloud",
     "cloud backup --db FILE --webdav URL --user NAME\n"
     "                     upload a copy of FILE to URL/cardloom/ and prune old copies\n"
     "  cloud list --webdav URL --user NAME\n"
     "                     print the copies, newest first: name, a tab, the time (ISO 8601)\n"
     "  cloud restore NAME --db FILE --webdav URL --user NAME\n"
     "                     upload a copy of FILE, then replace FILE by the copy NAME\n"
     "                     (the password: CARDLOOM_WEBDAV_PASSWORD, else the secret store)",
     runCloud},
    {"backup",
     "backup --db FILE --out PATH\n"
     "                     write a consistent copy of a database, even one in use",
     runBackup},
    {"restore",
     "restore --db FILE --from BACKUP\n"
     "                     replace a database by a backup, with the app's checks",
     runRestore},
    {"export-md",
     "export-md --db FILE --out ARCHIVE.zip\n"
     "                     write every card as a Markdown file into one ZIP archive",
     runExportMarkdown},
    {"import-md",
     "import-md --db FILE SOURCE [--folder-tags] [--create-missing]\n"
     "                     bring a folder or ZIP archive of Markdown files (or one file) in as "
     "cards;\n"
     "                     --folder-tags tags each card with its sub-folder, --create-missing\n"
     "                     makes cards for [[titles]] that no card has",
     runImportMarkdown},
};

// Takes the stream, so help asked for with --help goes to stdout and help after an error goes to
// stderr.
void printUsage(FILE* out) {
    std::fprintf(out, "Usage: cardloom-cli COMMAND [ARGS]\n\nCommands:\n");
    for (const CliCommand& command : kCommands) {
        std::fprintf(out, "  %s\n", command.usage);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Called before the application object exists and before any command runs.
    LocalTimeZone::useCachedZone();
    // Commands that draw text need a QGuiApplication (fonts); they draw offscreen.
    const bool drawsText = argc > 1 && std::strcmp(argv[1], "typeset") == 0;
    // A platform the user has already set in QT_QPA_PLATFORM is kept; otherwise offscreen lets
    // typeset draw without a display.
    if (drawsText && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef CARDLOOM_WITH_FORMULAS
    // Only typeset gets a QGuiApplication; the unique_ptr keeps the application object alive until
    // main returns.
    std::unique_ptr<QCoreApplication> app(drawsText ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
#else
    std::unique_ptr<QCoreApplication> app(new QCoreApplication(argc, argv));
#endif
    QCoreApplication::setApplicationName(QStringLiteral("cardloom"));
    QStringList args = QCoreApplication::arguments();
    // Drops the program path, so the command name comes first.
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        // No arguments at all is an error, with the usage on stderr and exit code 2; --help or -h
        // prints it to stdout with exit code 0.
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    // takeFirst leaves only the command's own arguments in args.
    const QString name = args.takeFirst();
    // A linear scan of the table; the first entry with a matching name runs.
    for (const CliCommand& command : kCommands) {
        if (name == QLatin1String(command.name)) {
            return command.run(args);
        }
    }
    // An unknown name gets a message, then the full usage on stderr, and exit code 2.
    std::fprintf(stderr, "cardloom-cli: unknown command '%s'\n", qPrintable(name));
    printUsage(stderr);
    return 2;
}
