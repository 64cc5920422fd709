#include "CliCommand.h"

#include <QCoreApplication>

#include <cstdio>
#include <iterator>

namespace {

const CliCommand kCommands[] = {
    {"version", "version            print the version of the program", runVersion},
    {"check", "check --db PATH    open a database file (creating or upgrading it) and count its rows", runCheck},
};

void printUsage(FILE* out) {
    std::fprintf(out, "Usage: cardloom-cli COMMAND [ARGS]\n\nCommands:\n");
    for (const CliCommand& command : kCommands) {
        std::fprintf(out, "  %s\n", command.usage);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cardloom"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& command : kCommands) {
        if (name == QLatin1String(command.name)) {
            return command.run(args);
        }
    }
    std::fprintf(stderr, "cardloom-cli: unknown command '%s'\n", qPrintable(name));
    printUsage(stderr);
    return 2;
}
