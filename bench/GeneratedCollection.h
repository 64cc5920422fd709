#pragma once

#include "generator/CollectionGenerator.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cstdio>

// Generated collections for the benchmarks, kept next to the executables (bench_data/) and
// reused between runs: made by CollectionGenerator with seed 42 and its "now" fixed at
// generatedNow(), so their creation times cover the five years before that. A file's name holds
// a digest of what the generator makes today, so a changed generator makes new files instead of
// reusing stale ones.
namespace GeneratedCollection {

inline QDateTime generatedNow() {
    return QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc());
}

// A digest of the titles and bodies of a small collection, as the generator makes it now.
inline QString generatorFingerprint(const QString& folder) {
    const QString path = folder + QStringLiteral("/fingerprint.db");
    QFile::remove(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    {
        MyDatabase database(MyDatabase::constructDb(path));
        CollectionGenerator::generate(database, {.cards = 40, .seed = 42, .now = generatedNow()});
        const QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        for (const MetaCard& card : cards) {
            hash.addData(card.title.toUtf8());
            hash.addData(card.content.utf8());
        }
        database.close();
    }
    QFile::remove(path);
    return QString::fromLatin1(hash.result().toHex().left(10));
}

// `tags`: the distinct tag names the cards draw from (the generator's own default unless given).
inline QString file(qsizetype cards, qsizetype tags = CollectionGenerator::Options{}.tagPool) {
    const QString folder = QCoreApplication::applicationDirPath() + "/bench_data";
    QDir().mkpath(folder);
    const QString pool = tags == CollectionGenerator::Options{}.tagPool
                             ? QString()
                             : QStringLiteral("-%1tags").arg(tags);
    const QString path =
        folder +
        QStringLiteral("/cards-%1%2-%3.db").arg(cards).arg(pool, generatorFingerprint(folder));
    if (!QFileInfo::exists(path)) {
        std::printf("generating %lld cards...\n", static_cast<long long>(cards));
        std::fflush(stdout);
        QElapsedTimer timer;
        timer.start();
        const QString partial = path + ".partial";
        QFile::remove(partial);
        {
            MyDatabase database(MyDatabase::constructDb(partial));
            CollectionGenerator::generate(
                database, {.cards = cards, .seed = 42, .now = generatedNow(), .tagPool = tags});
            database.close();
        }
        QFile::rename(partial, path);
        std::printf("  generated in %.1f s\n", timer.elapsed() / 1000.0);
    }
    return path;
}

}  // namespace GeneratedCollection
