#pragma once

#include "model/MetaCard.h"
#include "search/MatchType.h"
#include "search/SearchIndex.h"
#include "search/SearchItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class MetaCardRepository;

// Finds tags by name and cards by the words of their titles and bodies, and ranks the cards.
// Cards come from a card list (normally GlobalState::metaCards, the list of all cards) through
// an index kept in step with it; tags from the store.
class SearchEngine {
public:
    // Tag names containing the text, as MetaCardRepository::listTagNamesByFuzzyName gives them.
    using TagNames = std::function<QStringList(const QString& text)>;
    using Cards = std::function<const QList<MetaCard>&()>;

    SearchEngine(TagNames tagNames, Cards cards);
    // Over the repository's tags and the list of all cards.
    explicit SearchEngine(MetaCardRepository& repository);

    // The query, without its leading whitespace, holds a space: a query with a trailing space
    // counts as several words.
    static bool isMultiQuery(QStringView query);
    // The words a card search looks for: the query trimmed and lower-cased, split on runs of
    // whitespace when a space remains, else the whole of it (which may hold tabs).
    static QStringList cardWords(const QString& query);
    // The query trimmed and split on runs of whitespace, as typed (for marking hits).
    static QStringList splitWords(const QString& query);
    // Whitespace as regular expressions mean it (\s).
    static bool isWhitespace(char16_t unit);
    static QStringView trimmed(QStringView text);

    // The card against the words: occurrences in the title remove the words equal to them
    // (ignoring case) first, then those in the body.
    static MatchType match(const MetaCard& card, const QStringList& words);

    // What a query finds: the tags (for a single-word query), then the ranked cards.
    struct Results {
        QStringList tags;
        CardHits cards;
        QList<SearchItem> items() const;
    };
    Results find(const QString& query);
    // The same as a list of items: one per tag, in the store's order, then one per card.
    QList<SearchItem> search(const QString& query) { return find(query).items(); }
    // Names of the tags containing the lower-cased query (not trimmed): at most 50, most
    // recently updated first.
    QStringList searchTags(const QString& query) const;
    // The cards matching the query's words, ranked (SearchIndex::search).
    CardHits searchCardHits(const QString& query);
    QList<MetaCard> searchCards(const QString& query) { return searchCardHits(query).cards(); }

private:
    TagNames m_tagNames;
    Cards m_cards;
    SearchIndex m_index;
};
