#pragma once

#include "generator/CollectionGenerator.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cstdio>

// Generated collections for the benchmarks, kept next to the executables (bench_data/) and
// reused between runs: made by CollectionGenerator with seed 42 and its "now" fixed at
// kGeneratedNow, so their creation times cover the five years before that.
namespace GeneratedCollection {

// Bump when the generator's output changes, so stale files are not reused.
constexpr int kDataVersion = 3;

inline QDateTime generatedNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc());
}

inline QString file(qsizetype cards) {
    const QString folder = QCoreApplication::applicationDirPath() + "/bench_data";
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/cards-%1-v%2.db").arg(cards).arg(kDataVersion);
    if (!QFileInfo::exists(path)) {
        std::printf("generating %lld cards...\n", static_cast<long long>(cards));
        std::fflush(stdout);
        QElapsedTimer timer;
        timer.start();
        const QString partial = path + ".partial";
        QFile::remove(partial);
        {
            MyDatabase database(MyDatabase::constructDb(partial));
            CollectionGenerator::generate(database,
                                          {.cards = cards, .seed = 42, .now = generatedNow()});
            database.close();
        }
        QFile::rename(partial, path);
        std::printf("  generated in %.1f s\n", timer.elapsed() / 1000.0);
    }
    return path;
}

}  // namespace GeneratedCollection
