/*
 * Runs the search engine over a stored database outside the app and prints what it finds. Every
 * card is read once through AllCardsReader into a list, and SearchEngine gets two callbacks: a
 * fuzzy tag lookup through MetaCardRepository and a getter for that list. Both callbacks capture
 * locals by reference, so the repository and the list live in the same try block as the engine.
 * Tags are searched first unless the query is a multi-query, then the card hits follow in rank
 * order, either as tab-separated text or as JSON lines built by hand.
 */
#include "CliCommand.h"

#include "model/IsoDateTime.h"
#include "model/MetaCard.h"
#include "search/SearchEngine.h"
#include "store/AllCardsReader.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <exception>

namespace {

// Writes the bytes unchanged, then a newline.
void writeLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text) {
    // A one-element array is serialized so that QJsonDocument does the escaping, and mid strips
    // the brackets: the text a"b gives ["a\"b"], from which "a\"b" is kept with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Empty when the card has no update time, so a text line still has all five fields.
QString updatedText(const MetaCard& card) {
    return card.updatedAt ? IsoDateTime::format(*card.updatedAt) : QString();
}

// Prints the usage and returns 2, so every caller can end with return usage().
int usage() {
    std::fprintf(stderr, "Usage: cardloom-cli search --db PATH [--jsonl] QUERY\n");
    return 2;
}

}  // namespace

// search --db PATH [--jsonl] QUERY: searches the stored collection as the app's search bar does
// and prints the tags, then the ranked cards. Plain lines are "tag<TAB>name" and
// "card<TAB>id<TAB>title<TAB>matchType<TAB>updatedAt"; with --jsonl, one JSON object a line:
// {"tag": name} or {"id": ..., "title": ..., "matchType": ..., "updatedAt": ...}, spaced so.
int runSearch(const QStringList& args) {
    QString path;
    bool jsonl = false;
    std::optional<QString> query;
    // --db is taken only once; a second --db becomes the query or a usage error. The first
    // argument that matches no option becomes the query.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size() && path.isEmpty()) {
            path = args[++i];
        } else if (args[i] == QLatin1String("--jsonl") && !jsonl) {
            jsonl = true;
        } else if (args[i] == QLatin1String("--") && i + 2 == args.size() && !query) {
            query = args[++i];
        } else if (!query) {
            query = args[i];
        } else {
            return usage();
        }
    }
    if (path.isEmpty() || !query) {
        return usage();
    }
    if (!QFileInfo::exists(path)) {
        // Opening would create an empty database; a search only reads.
        std::fprintf(stderr, "cardloom-cli search: %s: no such file\n", qPrintable(path));
        return 1;
    }
    try {
        MyDatabase database(MyDatabase::constructDb(path));
        MemoryDraftStorage drafts;
        MetaCardRepository repository(database, drafts);
        const QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        SearchEngine engine(
            [&repository](const QString& text) { return repository.listTagNamesByFuzzyName(text); },
            [&cards]() -> const QList<MetaCard>& { return cards; });
        // A multi-query prints no tags, only card hits.
        const QStringList tags =
            SearchEngine::isMultiQuery(*query) ? QStringList() : engine.searchTags(*query);
        for (const QString& tag : tags) {
            writeLine(jsonl ? "{\"tag\": " + jsonString(tag) + '}' : "tag\t" + tag.toUtf8());
        }
        const CardHits hits = engine.searchCardHits(*query);
        for (qsizetype rank = 0; rank < hits.size(); ++rank) {
            const MetaCard& card = hits.card(rank);
            const QString type = matchTypeName(hits.matchType(rank));
            if (jsonl) {
                // A missing update time is JSON null here, while the text form leaves that field
                // empty.
                const QByteArray updated = card.updatedAt ? jsonString(updatedText(card)) : "null";
                writeLine(
                    "{\"id\": " + jsonString(card.id) + ", \"title\": " + jsonString(card.title) +
                    ", \"matchType\": " + jsonString(type) + ", \"updatedAt\": " + updated + '}');
            } else {
                writeLine(QStringList{QStringLiteral("card"), card.id, card.title, type,
                                      updatedText(card)}
                              .join(u'\t')
                              .toUtf8());
            }
        }
    } catch (const std::exception& error) {
        // Any std::exception from opening, reading or searching ends the run with exit code 1 and
        // names the path.
        std::fprintf(stderr, "cardloom-cli search: %s: %s\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
