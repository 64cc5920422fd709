/*
 * Turns trash rows from TrashTable into MetaCards with parsed tags, and wraps the table's calls
 * for storing, listing, watching, deleting and clearing trashed cards. Each call makes a
 * short-lived TrashTable over the shared database, which holds nothing of its own. The listing
 * calls collect rowids alongside the rows, one per row in the same order, so that callers can
 * order cards deleted in the same second. The listing for another thread builds its own read-only
 * database over the file path and reads it through a temporary repository.
 */
#include "store/TrashRepository.h"

#include "store/MyDatabase.h"
#include "store/RowForms.h"
#include "store/TrashTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtGlobal>

namespace {

// Converts the rows in order, one card per row, so the result lines up index by index with any
// rowids read alongside; a row with unreadable tags still yields a card, with no tags.
QList<MetaCard> cardsOf(const QList<MetaCardTrashRow>& rows) {
    QList<MetaCard> cards;
    cards.reserve(rows.size());
    for (const MetaCardTrashRow& row : rows) {
        cards.append(metaCardFromTrashRow(row, TrashRepository::parseTags(row.tags, row.id)));
    }
    return cards;
}

// Pairs the converted cards with the rowids read by the same query; both hold one entry per row,
// in the same order.
TrashRepository::DeletedCards toDeletedCards(const QList<MetaCardTrashRow>& rows,
                                             std::vector<qint64> rowids) {
    return TrashRepository::DeletedCards{cardsOf(rows), std::move(rowids)};
}

}  // namespace

// An empty text is returned at once, with no parse and no log line. Otherwise the text must be a
// JSON array of strings: ["a","b"] gives a and b, while ["a",1] or {"a":1} gives none and logs the
// text with the card id.
QStringList TrashRepository::parseTags(const QString& tags, const QString& id) {
    if (tags.isEmpty()) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(tags.toUtf8(), &error);
    bool valid = error.error == QJsonParseError::NoError && document.isArray();
    QStringList names;
    if (valid) {
        const QJsonArray array = document.array();
        names.reserve(array.size());
        for (const QJsonValue& value : array) {
            // One element that is not a string rejects the whole array, and the names read before
            // it are discarded.
            if (!value.isString()) {
                valid = false;
                break;
            }
            names.append(value.toString());
        }
    }
    if (!valid) {
        qInfo().noquote() << QStringLiteral("Parsing tag error for ") + tags +
                                 QStringLiteral(" of card: ") + id;
        return {};
    }
    return names;
}

void TrashRepository::createDeletedMetaCard(const MetaCard& card) {
    TrashTable(m_database).createDeletedMetaCardRow(toDeletedMetaCardRow(card));
}

// The table's watch yields rows; this lambda converts them on every run, so the sink only ever
// sees cards.
Subscription TrashRepository::watchListDeletedMetaCard(std::function<void(QList<MetaCard>)> sink) {
    return TrashTable(m_database)
        .watchListDeletedMetaCards(
            [sink = std::move(sink)](QList<MetaCardTrashRow> rows) { sink(cardsOf(rows)); });
}

void TrashRepository::deleteDeletedMetaCardById(const QString& id) {
    TrashTable(m_database).deleteDeletedMetaCardRowById(id);
}

TrashRepository::DeletedCards TrashRepository::listDeletedMetaCards() {
    std::vector<qint64> rowids;
    const QList<MetaCardTrashRow> rows = TrashTable(m_database).listDeletedMetaCards(&rowids);
    return toDeletedCards(rows, std::move(rowids));
}

TrashRepository::DeletedCards TrashRepository::listDeletedMetaCardsOf(const QString& path) {
    // A separate read-only connection lets this run on a thread other than the one using the main
    // database; it lives only for this call.
    MyDatabase database(sql::Connection::readOnly(path));
    return TrashRepository(database).listDeletedMetaCards();
}

TrashRepository::DeletedCards TrashRepository::listDeletedMetaCardsByIds(const QStringList& ids) {
    std::vector<qint64> rowids;
    const QList<MetaCardTrashRow> rows =
        TrashTable(m_database).listDeletedMetaCardsByIds(ids, &rowids);
    return toDeletedCards(rows, std::move(rowids));
}

Subscription TrashRepository::watchDeletedMetaCardChanges(std::function<void(CardChanges)> run) {
    // Hands `run` the card changes collected since its last run, through the database's by-card
    // watch on the trash table, instead of a fresh list.
    return m_database.watchByCard(Table::MetaCardTrashRows, std::move(run));
}

void TrashRepository::clear() {
    TrashTable(m_database).clearTrash();
}
