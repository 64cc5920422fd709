// Searching the list of all cards: the time of one query through the search engine (tags from
// the store, then every card matched and ranked, as the search bar runs it: the ranked cards as
// positions in the shared list), next to a floor measured in the same run:
// `LC_ALL=C grep -F -i -c` over a file holding the same titles and bodies (two words: one
// pattern each, -e W1 -e W2). Both are wall-clock, best of several interleaved rounds; grep
// writes its count to a file (with /dev/null as its output it would stop at the first match).
//
// Next to it, the same query made into a list of SearchItem values (a card copied into each).
//
// The words come from the collection itself, so they keep their meaning whatever vocabulary
// the generator uses: the most common letter word (formula commands aside); a rare word, the most
// common of the words in at most 0.1 % of the cards (when no word is that rare, the rarest word
// stands in, said so); the two most common words of four letters or more; the most common pair of
// CJK characters; and a word found nowhere. Also: the time to prepare the index for every card, and
// to bring it in step after a save changes one card.
//
// Usage: search_bench [--cards N] [--db FILE]. Without --db, the benchmarks' generated
// collection of that size (GeneratedCollection).

#include "GeneratedCollection.h"
#include "model/MetaCard.h"
#include "search/SearchEngine.h"
#include "search/SearchIndex.h"
#include "shell/LocalTimeZone.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 7;
// ---- Words taken from the collection

bool isLetter(QChar c) {
    return c.isLetter() && !(c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF);
}
bool isHan(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

struct Vocabulary {
    QHash<QString, qsizetype> letterWords;  // lower-cased runs of letters: cards holding them
    QHash<QString, qsizetype> hanPairs;     // two CJK characters in a row: cards holding them
};

Vocabulary vocabulary(const QList<MetaCard>& cards) {
    Vocabulary v;
    QSet<QString> seenWords;
    QSet<QString> seenPairs;
    for (const MetaCard& card : cards) {
        seenWords.clear();
        seenPairs.clear();
        const QString text = card.title + u'\n' + card.content.toString();
        qsizetype i = 0;
        while (i < text.size()) {
            if (isLetter(text[i])) {
                const qsizetype start = i;
                while (i < text.size() && isLetter(text[i])) {
                    ++i;
                }
                // Formula commands (\frac) are no words anybody searches for.
                if (start == 0 || text[start - 1] != u'\\') {
                    seenWords.insert(text.sliced(start, i - start).toLower());
                }
                continue;
            }
            if (isHan(text[i]) && i + 1 < text.size() && isHan(text[i + 1])) {
                seenPairs.insert(text.sliced(i, 2));
            }
            ++i;
        }
        for (const QString& word : seenWords) {
            ++v.letterWords[word];
        }
        for (const QString& pair : seenPairs) {
            ++v.hanPairs[pair];
        }
    }
    return v;
}

// Keys by falling count (ties by text), those passing `keep`.
QList<QString> byCount(const QHash<QString, qsizetype>& counts,
                       const std::function<bool(const QString&, qsizetype)>& keep) {
    QList<QString> keys;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (keep(it.key(), it.value())) {
            keys.append(it.key());
        }
    }
    std::sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const qsizetype ca = counts.value(a);
        const qsizetype cb = counts.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    return keys;
}

// ---- The floor

// Wall-clock seconds of `LC_ALL=C grep -F -i -c` with the patterns over the file; its count in
// `count`.
double grepSeconds(const QByteArray& textFile, const QList<QByteArray>& patterns,
                   const QByteArray& outFile, qint64& count) {
    std::vector<QByteArray> args = {"grep", "-F", "-i", "-c"};
    for (const QByteArray& pattern : patterns) {
        args.push_back("-e");
        args.push_back(pattern);
    }
    args.push_back(textFile);
    std::vector<char*> argv;
    for (QByteArray& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<QByteArray> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (QByteArray& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    posix_spawn_file_actions_destroy(&actions);
    QFile out(QString::fromLocal8Bit(outFile));
    count = out.open(QIODevice::ReadOnly) ? out.readAll().trimmed().toLongLong() : -1;
    return seconds;
}

double megabytes(qint64 bytes) {
    return double(bytes) / 1e6;
}

struct Case {
    const char* name;
    QString query;
    QString note;
};

}  // namespace

int main(int argc, char* argv[]) {
    LocalTimeZone::useCachedZone();
    QCoreApplication app(argc, argv);
    qsizetype cardCount = 100'000;
    QString path;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cards") && i + 1 < args.size()) {
            cardCount = args[++i].toLongLong();
        } else if (args[i] == QLatin1String("--db") && i + 1 < args.size()) {
            path = args[++i];
        } else {
            std::fprintf(stderr, "Usage: search_bench [--cards N] [--db FILE]\n");
            return 2;
        }
    }
    if (path.isEmpty()) {
        path = GeneratedCollection::file(cardCount);
    }

    MyDatabase database(MyDatabase::constructDb(path));
    MemoryDraftStorage drafts;
    MetaCardRepository repository(database, drafts);
    QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
    const qsizetype n = cards.size();
    // The same titles and bodies in one file, for grep.
    QTemporaryDir dir;
    const QByteArray textFile = QFile::encodeName(dir.filePath(QStringLiteral("texts.txt")));
    const QByteArray outFile = QFile::encodeName(dir.filePath(QStringLiteral("count.txt")));
    qint64 textBytes = 0;
    {
        QFile file(QString::fromLocal8Bit(textFile));
        file.open(QIODevice::WriteOnly);
        for (const MetaCard& card : cards) {
            textBytes += file.write(card.title.toUtf8() + '\n');
            textBytes += file.write(card.content.utf8() + '\n');
        }
    }
    std::printf("collection: %lld cards, %.1f MB of titles and bodies (%s)\n",
                static_cast<long long>(n), megabytes(textBytes), qPrintable(path));

    // The index: prepared for every card, then in step after one card changes.
    SearchIndex fresh;
    QElapsedTimer timer;
    timer.start();
    fresh.update(cards);
    const double buildMs = double(timer.nsecsElapsed()) * 1e-6;
    QList<MetaCard> saved = cards;
    if (!saved.isEmpty()) {
        MetaCard changed = saved.takeAt(saved.size() / 2);
        changed.content = changed.content.toString() + QStringLiteral(" edited");
        saved.prepend(changed);
    }
    timer.restart();
    fresh.update(saved);
    const double stepMs = double(timer.nsecsElapsed()) * 1e-6;
    std::printf(
        "index: every card prepared in %.1f ms (%.1f MB beside the cards); in step after a save "
        "changes one card in %.1f ms\n",
        buildMs, megabytes(fresh.extraBytes()), stepMs);

    // The words.
    const Vocabulary v = vocabulary(cards);
    const qsizetype rareLimit = std::max<qsizetype>(1, n / 1000);
    const QList<QString> common =
        byCount(v.letterWords, [](const QString& w, qsizetype) { return w.size() >= 3; });
    const QList<QString> longCommon =
        byCount(v.letterWords, [](const QString& w, qsizetype) { return w.size() >= 4; });
    const QList<QString> rare = byCount(v.letterWords, [&](const QString& w, qsizetype c) {
        return w.size() >= 4 && c <= rareLimit;
    });
    const QList<QString> hanPairs =
        byCount(v.hanPairs, [](const QString&, qsizetype) { return true; });
    QList<Case> cases;
    if (!common.isEmpty()) {
        cases.append({"common word", common.first(), {}});
    }
    if (!rare.isEmpty()) {
        cases.append({"rare word", rare.first(), {}});
    } else if (!longCommon.isEmpty()) {
        // No word is that rare (a small vocabulary): the rarest there is stands in.
        cases.append({"rare word", longCommon.last(),
                      QStringLiteral("no word is in <= 0.1 % of the cards; the rarest")});
    }
    if (longCommon.size() >= 2) {
        cases.append({"two words", longCommon[0] + u' ' + longCommon[1], {}});
    }
    if (!hanPairs.isEmpty()) {
        cases.append({"CJK word", hanPairs.first(), {}});
    }
    QString absent = QStringLiteral("zqxjv");
    for (int i = 0; v.letterWords.contains(absent) || i == 0; ++i) {
        absent = QStringLiteral("zqxjv%1q").arg(i);
    }
    cases.append({"absent word", absent, {}});

    SearchEngine engine(
        [&repository](const QString& text) { return repository.listTagNamesByFuzzyName(text); },
        [&cards]() -> const QList<MetaCard>& { return cards; });
    engine.find(QString());  // the index, prepared before the timing

    bool allWithin = true;
    for (const Case& c : cases) {
        QList<QByteArray> patterns;
        for (const QString& word : SearchEngine::splitWords(c.query)) {
            patterns.append(word.toUtf8());
        }
        double ours = 1e300;
        double items = 1e300;
        double floor = 1e300;
        qsizetype hits = 0;
        qint64 lines = 0;
        for (int round = 0; round < kRounds; ++round) {
            timer.restart();
            const SearchEngine::Results results = engine.find(c.query);
            ours = std::min(ours, double(timer.nsecsElapsed()) * 1e-9);
            hits = results.cards.size();
            timer.restart();
            const QList<SearchItem> list = engine.search(c.query);
            items = std::min(items, double(timer.nsecsElapsed()) * 1e-9);
            floor = std::min(floor, grepSeconds(textFile, patterns, outFile, lines));
        }
        const double ratio = ours / floor;
        allWithin = allWithin && ratio <= 2.0;
        const qsizetype holding =
            c.query.contains(u' ') ? -1 : v.letterWords.value(c.query.toLower(), -1);
        std::printf(
            "P2 %-11s %-22s %7.1f ms | grep floor %7.1f ms | ratio %.2fx | as a list of items "
            "%7.1f ms (%.2fx) | %lld cards found (%.2f %%), grep %lld lines%s%s\n",
            c.name, qPrintable(u'"' + c.query + u'"'), ours * 1e3, floor * 1e3, ratio, items * 1e3,
            items / floor, static_cast<long long>(hits), n ? 100.0 * double(hits) / double(n) : 0.0,
            static_cast<long long>(lines), c.note.isEmpty() ? "" : " | ",
            qPrintable(c.note + (holding >= 0 && !c.note.isEmpty()
                                     ? QStringLiteral(" (as a whole word in %1 cards)").arg(holding)
                                     : QString())));
        std::fflush(stdout);
    }
    std::printf("P2 %s\n",
                allWithin ? "every query within 2x its floor" : "SOME QUERY ABOVE 2x ITS FLOOR");

    // Hostile queries: only that they finish, and how long they take.
    QString manyWords;
    for (int i = 0; i < 5'000; ++i) {
        manyWords += QString::number(i % 97) + u' ';
    }
    const QString common0 = common.isEmpty() ? QStringLiteral("a") : common.first();
    const QList<std::pair<const char*, QString>> hostile = {
        {"10,000 characters", QString(10'000, u'e')},
        {"5,000 words", manyWords},
        {"lone surrogate", QString(QChar(0xD83D))},
        {"overlapping words", common0 + u' ' + common0.mid(1)},
        {"spaces only", QStringLiteral("   ")},
    };
    for (const auto& [name, query] : hostile) {
        timer.restart();
        const SearchEngine::Results results = engine.find(query);
        std::printf("   %-18s %7.1f ms | %lld cards found\n", name,
                    double(timer.nsecsElapsed()) * 1e-6,
                    static_cast<long long>(results.cards.size()));
    }
    return 0;
}
