/*
 * Builds a made-up collection database for testing. The flags are read and checked first. An
 * existing file is refused unless `--force` is given, in which case it and its SQLite side files
 * are deleted. `CollectionGenerator` then fills a freshly created database, and the summary counts
 * and elapsed seconds are printed. Usage errors exit 2; file and generation errors exit 1.
 */
#include "CliCommand.h"

#include "generator/CollectionGenerator.h"
#include "store/MyDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

constexpr const char* kUsage =
    "Usage: cardloom-cli generate --cards N --seed S --out PATH [--tags T] [--force]\n";

}  // namespace

// generate --cards N --seed S --out PATH [--tags T] [--force]: writes a made-up collection of N
// cards, the same for the same N, S and T, into a new database file; its cards draw their tags from
// T names (300 unless given).
int runGenerate(const QStringList& args) {
    // -1 marks `--cards` as not given; 0 is a valid count.
    qlonglong cards = -1;
    qulonglong seed = 0;
    qlonglong tags = 300;
    // Any seed, 0 included, is valid, so presence needs its own flag.
    bool haveSeed = false;
    QString path;
    bool force = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // It starts true so that `--out` and `--force`, which have nothing to parse, pass.
        bool ok = true;
        if (arg == QLatin1String("--cards") && i + 1 < args.size()) {
            cards = args[++i].toLongLong(&ok);
            ok = ok && cards >= 0;
        } else if (arg == QLatin1String("--seed") && i + 1 < args.size()) {
            seed = args[++i].toULongLong(&ok);
            // A malformed later `--seed` clears `haveSeed`, but the `ok` check fails first anyway.
            haveSeed = ok;
        } else if (arg == QLatin1String("--tags") && i + 1 < args.size()) {
            tags = args[++i].toLongLong(&ok);
            ok = ok && tags > 0;
        } else if (arg == QLatin1String("--out") && i + 1 < args.size()) {
            path = args[++i];
        } else if (arg == QLatin1String("--force")) {
            force = true;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Catches required flags that never appeared: `--cards`, `--seed` and `--out`.
    if (cards < 0 || !haveSeed || path.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (QFileInfo::exists(path)) {
        if (!force) {
            std::fprintf(stderr,
                         "cardloom-cli generate: %s already exists (pass --force to replace it)\n",
                         qPrintable(path));
            return 1;
        }
        // The database's side files go with it, or SQLite would replay a stale journal.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            const QString file = path + QLatin1String(suffix);
            if (QFileInfo::exists(file) && !QFile::remove(file)) {
                std::fprintf(stderr, "cardloom-cli generate: cannot remove %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    try {
        QElapsedTimer timer;
        timer.start();
        MyDatabase database(MyDatabase::constructDb(path));
        const CollectionGenerator::Summary summary = CollectionGenerator::generate(
            database, {.cards = cards, .seed = static_cast<quint64>(seed), .tagPool = tags});
        // The database is closed before the report, so the printed seconds include both the
        // generation and the close.
        database.close();
        std::printf(
            "cards: %lld\ntags: %lld\ntag links: %lld\nparent links: %lld\n"
            "cycles: %lld\nreferences: %lld\nprojects: %lld\nmemberships: %lld\n"
            "trashed: %lld\nseconds: %.2f\n",
            static_cast<long long>(summary.cards), static_cast<long long>(summary.tags),
            static_cast<long long>(summary.tagLinks), static_cast<long long>(summary.edges),
            static_cast<long long>(summary.cycles), static_cast<long long>(summary.references),
            static_cast<long long>(summary.projects), static_cast<long long>(summary.memberships),
            static_cast<long long>(summary.trashed), timer.elapsed() / 1000.0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli generate: %s: %s\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
