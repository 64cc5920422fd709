/*
 * Gives static helpers for whitespace, trimming and splitting queries, and a search that combines
 * store tags with ranked card hits. Card hits come from a SearchIndex brought in step with the
 * card list before each search. Whitespace follows the fixed set in isWhitespace, not
 * QChar::isSpace.
 */
#include "search/SearchEngine.h"

#include "model/GlobalState.h"
#include "search/WordPattern.h"
#include "store/MetaCardRepository.h"

SearchEngine::SearchEngine(TagNames tagNames, Cards cards)
    : m_tagNames(std::move(tagNames)), m_cards(std::move(cards)) {}

SearchEngine::SearchEngine(MetaCardRepository& repository)
    : SearchEngine(
          [&repository](const QString& text) { return repository.listTagNamesByFuzzyName(text); },
          []() -> const QList<MetaCard>& { return GlobalState::metaCards(); }) {}

bool SearchEngine::isWhitespace(char16_t u) {
    switch (u) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            // U+2000 to U+200A also count as whitespace.
            return u >= 0x2000 && u <= 0x200A;
    }
}

QStringView SearchEngine::trimmed(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhitespace(text[start].unicode())) {
        ++start;
    }
    while (end > start && isWhitespace(text[end - 1].unicode())) {
        --end;
    }
    return text.sliced(start, end - start);
}

bool SearchEngine::isMultiQuery(QStringView query) {
    qsizetype start = 0;
    while (start < query.size() && isWhitespace(query[start].unicode())) {
        ++start;
    }
    // Only a space counts, not a tab: "  foo bar" and "foo " are multi-word queries, "foo\tbar" is
    // not.
    return query.sliced(start).contains(u' ');
}

QStringList SearchEngine::splitWords(const QString& query) {
    const QStringView text = trimmed(query);
    if (text.isEmpty()) {
        // An empty or all-whitespace query gives one empty word, not an empty list.
        return {QString()};
    }
    // The trimmed text starts and ends with a word, so no piece is empty.
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !isWhitespace(text[i].unicode())) {
            ++i;
        }
        words.append(text.sliced(start, i - start).toString());
        while (i < text.size() && isWhitespace(text[i].unicode())) {
            ++i;
        }
    }
    return words;
}

QStringList SearchEngine::cardWords(const QString& query) {
    const QString lowered = trimmed(query).toString().toLower();
    // "Foo\tBar" stays one word, "foo\tbar", while "Foo  Bar " splits into "foo" and "bar".
    if (!lowered.contains(u' ')) {
        return {lowered};
    }
    return splitWords(lowered);
}

MatchType SearchEngine::match(const MetaCard& card, const QStringList& words) {
    return WordPattern(words).match(card.title, card.content.toString());
}

SearchEngine::Results SearchEngine::find(const QString& query) {
    Results results;
    // Tags are only looked up for a single-word query.
    if (!isMultiQuery(query)) {
        results.tags = searchTags(query);
    }
    results.cards = searchCardHits(query);
    return results;
}

QList<SearchItem> SearchEngine::Results::items() const {
    QList<SearchItem> items;
    items.reserve(tags.size() + cards.size());
    for (const QString& name : tags) {
        items.append(SearchItem::ofTag(name));
    }
    for (qsizetype rank = 0; rank < cards.size(); ++rank) {
        items.append(SearchItem::ofCard(cards.card(rank)));
    }
    return items;
}

QStringList SearchEngine::searchTags(const QString& query) const {
    // Without a tag function, no tags are found.
    return m_tagNames ? m_tagNames(query.toLower()) : QStringList();
}

CardHits SearchEngine::searchCardHits(const QString& query) {
    // Without a card function, the index is searched as it last stood.
    if (m_cards) {
        m_index.update(m_cards());
    }
    return m_index.search(cardWords(query));
}
