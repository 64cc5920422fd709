#include "CliCommand.h"

#include "store/MyDatabase.h"
#include "store/Schema.h"

#include <cstdio>
#include <exception>

// check --db PATH: opens the file as the app does (creating or upgrading it) and prints its
// schema version and the number of rows of each table.
int runCheck(const QStringList& args) {
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size()) {
            path = args[++i];
        } else {
            std::fprintf(stderr, "Usage: cardloom-cli check --db PATH\n");
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "Usage: cardloom-cli check --db PATH\n");
        return 2;
    }
    static const char* const kTables[] = {
        "meta_card_rows", "meta_card_trash_rows", "tag_rows",     "meta_card_tag_rows",
        "edge_rows",      "reference_rows",       "project_rows", "meta_card_project_rows",
        "config_rows"};
    try {
        MyDatabase db(MyDatabase::constructDb(path));
        // The first statement opens the file and brings it to the current schema.
        const int version = Schema::userVersion(db.connection());
        std::printf("user_version: %d\n", version);
        for (const char* table : kTables) {
            sql::Statement count =
                db.connection().prepare(QByteArray("SELECT count(*) FROM ") + table);
            count.step();
            std::printf("%s: %lld\n", table, static_cast<long long>(count.int64(0)));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli check: %s: %s\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
