/*
 * Serves one query's results to QML as a flat list: tag rows come first, then card rows, and a
 * card's rank is its row minus the tag count. setResults swaps everything in inside one model
 * reset and drops the cache of marked card text. data works out marked runs on demand: tag runs on
 * every call, card title and body once per row through markedCard. Runs leave as lists of maps
 * that QML reads by key.
 */
#include "search/SearchResultsModel.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// Each run becomes {text, kind}. Any kind other than hit or tagSign is reported as "plain".
QVariantList runsToVariant(const HitMarking::Marked& marked) {
    QVariantList runs;
    for (const HitMarking::Run& run : marked.runs) {
        const char* kind = run.kind == HitMarking::Run::hit       ? "hit"
                           : run.kind == HitMarking::Run::tagSign ? "tag"
                                                                  : "plain";
        runs.append(QVariantMap{{QStringLiteral("text"), run.text},
                                {QStringLiteral("kind"), QString::fromLatin1(kind)}});
    }
    return runs;
}

}  // namespace

void SearchResultsModel::setResults(const QString& query, const QStringList& tags,
                                    const CardHits& cards) {
    // Taken before the reset so countChanged fires only when the row total moves. For example, 2
    // tags and 3 cards replaced by 5 cards emits nothing.
    const int before = count();
    const bool newQuery = query != m_query;
    beginResetModel();
    m_query = query;
    m_tags = tags;
    m_cards = cards;
    // Cached marks belong to the old rows and query. Clearing them inside the reset keeps views
    // from reading runs of a different card.
    m_marked.clear();
    endResetModel();
    if (count() != before) {
        emit countChanged();
    }
    if (newQuery) {
        emit queryChanged();
    }
}

const MetaCard* SearchResultsModel::cardAt(int row) const {
    // Rank counts from the first card. With 2 tags, row 2 is rank 0, while row 1 gives rank -1 and
    // so nullptr.
    const qsizetype rank = row - m_tags.size();
    return row >= 0 && rank >= 0 && rank < m_cards.size() ? &m_cards.card(rank) : nullptr;
}

const SearchResultsModel::MarkedCard& SearchResultsModel::markedCard(int row) const {
    auto found = m_marked.find(row);
    if (found == m_marked.end()) {
        // Only reached for card rows, so cardAt yields a card here.
        const MetaCard& card = *cardAt(row);
        // A card without content gets an empty Marked rather than a scan of its body.
        found = m_marked.insert(row,
                                {HitMarking::markCardText(m_query, card.title),
                                 card.hasContent() ? HitMarking::markCardText(m_query, card.content)
                                                   : HitMarking::Marked()});
    }
    return *found;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // Checked before isTag so a row past the end never reaches the dereference of cardAt below.
    if (!index.isValid() || row >= count()) {
        return {};
    }
    if (isTag(row)) {
        switch (role) {
            case KindRole:
                return QStringLiteral("tag");
            case TagRole:
                return m_tags[row];
            case TagRunsRole:
                // Tag runs are marked again on each call; only card rows are cached.
                return runsToVariant(HitMarking::markTag(m_query, m_tags[row]));
            default:
                return {};
        }
    }
    // In range and not a tag, so this row is a card and the pointer is set.
    const MetaCard& card = *cardAt(row);
    switch (role) {
        case KindRole:
            return QStringLiteral("card");
        case CardIdRole:
            return card.id;
        case TitleRole:
            return card.title;
        case TitleRunsRole:
            return runsToVariant(markedCard(row).title);
        case BodyRunsRole:
            return runsToVariant(markedCard(row).body);
        case BodyMultiLineRole:
            return markedCard(row).body.multiLine;
        case HasBodyRole:
            return card.hasContent();
        default:
            return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const {
    return {{KindRole, "kind"},         {TagRole, "tag"},
            {CardIdRole, "cardId"},     {TitleRole, "title"},
            {TagRunsRole, "tagRuns"},   {TitleRunsRole, "titleRuns"},
            {BodyRunsRole, "bodyRuns"}, {BodyMultiLineRole, "bodyMultiLine"},
            {HasBodyRole, "hasBody"}};
}
