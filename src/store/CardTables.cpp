/*
 * Runs the SQL for cards, parent links and references through a MyDatabase. Reads return rows. The
 * watch methods hand a query to MyDatabase::watch together with the tables it depends on. Writes
 * go through m_db.write, rows::upsert or rows::insertAll with a CardChanges that names the cards
 * they touch, so the list of all cards re-reads only those. Those ids are found before the write
 * runs, because the statement itself reports none.
 */
#include "store/CardTables.h"

#include "model/Id.h"
#include "store/TableAccess.h"

using rows::ListParameter;
using rows::readAll;
using rows::readAtMostOne;

// Newest update first; the list of all cards reads this same text, so both keep one order.
const char* const CardTables::kListMetaCardsSql =
    "select * from meta_card_rows order by updated_at desc";

// ---- Cards -----------------------------------------------------------------------------------

QList<MetaCardRow> CardTables::listMetaCards() {
    sql::StatementLease stmt(m_db.connection(), kListMetaCardsSql);
    return readAll<MetaCardRow>(*stmt);
}

Subscription CardTables::watchListMetaCards(Sink<QList<MetaCardRow>> sink) {
    // The query captures the database, not this view, and builds a new CardTables on each run, so
    // the subscription can outlive the object that made it. It re-runs on writes to MetaCardRows
    // only.
    return m_db.watch<QList<MetaCardRow>>(
        Table::MetaCardRows, [db = &m_db] { return CardTables(*db).listMetaCards(); },
        std::move(sink));
}

QList<MetaCardTitleRow> CardTables::listMetaCardsByFuzzyName(const QString& fuzzyName,
                                                             const QStringList& excludeIds) {
    // The exclusion list's placeholders start at 2 because the fuzzy name takes 1. The pattern is
    // used as given, so any wildcards come from the caller, and at most 20 titles come back.
    const ListParameter ids(m_db.connection(), excludeIds, 2);
    sql::Statement stmt = m_db.connection().prepare(
        "select id, title from meta_card_rows where title like :fuzzyName and id not in (" +
        ids.sql() + ") order by updated_at desc limit 20");
    stmt.bind(1, fuzzyName);
    ids.bind(stmt);
    return readAll<MetaCardTitleRow>(stmt);
}

QList<MetaCardTitleRow> CardTables::listMetaCardsByTitles(const QStringList& titles) {
    // Nothing else is bound here, so the list takes placeholders from 1.
    const ListParameter list(m_db.connection(), titles, 1);
    sql::Statement stmt = m_db.connection().prepare(
        "select id, title from meta_card_rows where title in (" + list.sql() + ")");
    list.bind(stmt);
    return readAll<MetaCardTitleRow>(stmt);
}

bool CardTables::hasDuplicatedTitle(const QString& title, const QString& id) {
    sql::StatementLease stmt(
        m_db.connection(),
        "select exists (select 1 from meta_card_rows where title = ? and id != ? limit 1)");
    stmt->bind(1, title);
    stmt->bind(2, id);
    return stmt->step() && stmt->int64(0) != 0;
}

std::optional<MetaCardRow> CardTables::retrieveMetaCardRowById(const QString& id) {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM meta_card_rows WHERE id = ?");
    stmt->bind(1, id);
    return readAtMostOne<MetaCardRow>(*stmt);
}

Subscription CardTables::watchRetrieveMetaCardRowById(const QString& id,
                                                      Sink<std::optional<MetaCardRow>> sink) {
    return m_db.watch<std::optional<MetaCardRow>>(
        Table::MetaCardRows,
        [db = &m_db, id] { return CardTables(*db).retrieveMetaCardRowById(id); }, std::move(sink));
}

std::optional<MetaCardRow> CardTables::retrieveMetaCardRowByTitle(const QString& title) {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM meta_card_rows WHERE title = ?");
    stmt->bind(1, title);
    return readAtMostOne<MetaCardRow>(*stmt);
}

std::optional<QString> CardTables::retrieveTitleOfMetaCardRow(const QString& id) {
    sql::StatementLease stmt(m_db.connection(), "SELECT title FROM meta_card_rows WHERE id = ?");
    stmt->bind(1, id);
    // When no row has the id, the result is nullopt rather than an empty title.
    if (!stmt->step()) {
        return std::nullopt;
    }
    return stmt->text(0);
}

void CardTables::createOrUpdateMetaCardRow(const MetaCardRowValues& values) {
    // With an id, the change names that card, and rows::upsert chooses between insert and update.
    if (values.id) {
        rows::upsert(m_db, values, CardChanges::ofRows({*values.id}));
        return;
    }
    // The id is made here instead of by the insert, so that the change can name the card.
    MetaCardRowValues withId = values;
    withId.id = Id::newId();
    rows::upsert(m_db, withId, CardChanges::ofRows({*withId.id}));
}

void CardTables::updateMetaCardRowUpdatedAt(const QString& id, const QDateTime& time) {
    // The change names the card whether or not a row with that id exists.
    m_db.write("UPDATE meta_card_rows SET updated_at = ? WHERE id = ?", Table::MetaCardRows,
               CardChanges::ofRows({id}), [&](sql::Statement& s) {
                   s.bind(1, time);
                   s.bind(2, id);
               });
}

void CardTables::deleteMetaCardRowById(const QString& id) {
    m_db.write("DELETE FROM meta_card_rows WHERE id = ?", Table::MetaCardRows,
               CardChanges::ofRows({id}), [&](sql::Statement& s) { s.bind(1, id); });
}

void CardTables::updateReferencedMetaCardsByChangedTitle(const QString& oldTitle,
                                                         const QString& newTitle,
                                                         const QString& metaCardId) {
    // The cards whose bodies the statement rewrites, read first.
    const QStringList referring = rows::listTexts(
        m_db.connection(),
        "SELECT meta_card_id FROM reference_rows WHERE reference_meta_card_id IN ", {metaCardId});
    // The named parameters are bound by position, in the order they appear: oldTitle 1, newTitle
    // 2, metaCardId 3. Only MetaCardRows is declared, because reference_rows is only read.
    m_db.write(
        "update meta_card_rows set \"content\" = \"replace\"(\"content\", :oldTitle, "
        ":newTitle) where id in (select meta_card_id from reference_rows where "
        "reference_meta_card_id = :metaCardId)",
        Table::MetaCardRows, CardChanges::ofRows(referring), [&](sql::Statement& s) {
            s.bind(1, oldTitle);
            s.bind(2, newTitle);
            s.bind(3, metaCardId);
        });
}

// ---- Parent links and references ------------------------------------------------------------

void CardTables::deleteParentsOfMetaCard(const QString& id) {
    // Deleting a card's links changes only the links of card `id`, so this is a link change, not a
    // row change; the same holds for references below.
    m_db.write("delete from edge_rows where meta_card_id = ?", Table::EdgeRows,
               CardChanges::ofLinks({id}), [&](sql::Statement& s) { s.bind(1, id); });
}

void CardTables::deleteReferencesOfMetaCard(const QString& id) {
    m_db.write("delete from reference_rows where meta_card_id = ?", Table::ReferenceRows,
               CardChanges::ofLinks({id}), [&](sql::Statement& s) { s.bind(1, id); });
}

namespace {

// The cards whose links a batch of link rows rewrites: the cards the rows name, and, for rows
// that give their own id, the cards whose rows of those ids they replace.
template <class Values>
CardChanges linksWrittenBy(sql::Connection& connection, const QList<Values>& rows,
                           const char* table) {
    // The cards the new rows point at.
    QStringList cards = rows::valuesOf(rows, &Values::metaCardId);
    // The current owners of the given row ids. This runs as an argument to insertAll, so it
    // happens before INSERT OR REPLACE overwrites those rows; afterwards the card that a moved row
    // came from could no longer be read.
    cards += rows::listTexts(connection,
                             QByteArray("SELECT meta_card_id FROM ") + table + " WHERE id IN ",
                             rows::givenIds(rows));
    return CardChanges::ofLinks(cards);
}

}  // namespace

void CardTables::batchCreateOrUpdateEdgeRow(const QList<EdgeRowValues>& rows) {
    // An empty batch returns before any statement runs, so it reports no change.
    if (rows.isEmpty()) {
        return;
    }
    rows::insertAll(m_db, rows, "INSERT OR REPLACE",
                    linksWrittenBy(m_db.connection(), rows, EdgeRowValues::kTable));
}

void CardTables::batchCreateOrUpdateReferenceRow(const QList<ReferenceRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    rows::insertAll(m_db, rows, "INSERT OR REPLACE",
                    linksWrittenBy(m_db.connection(), rows, ReferenceRowValues::kTable));
}

namespace {

// A join of a link table with both of its cards, filtered by the cards of `ids` on one side
// or, with `withReverse`, on either side. The numbered placeholders serve both halves.
template <class Row>
QList<Row> readLinksWithCards(sql::Connection& connection, QByteArray sql, const char* card,
                              const char* other, const QStringList& ids, bool withReverse) {
    // One placeholder list is built and its text pasted into both conditions, so the ids are bound
    // once even with withReverse.
    const ListParameter list(connection, ids, 1);
    const QByteArray in = list.sql();
    sql += QByteArray(" WHERE ") + card + " IN (" + in + ")";
    if (withReverse) {
        sql += QByteArray(" OR ") + other + " IN (" + in + ")";
    }
    sql::Statement stmt = connection.prepare(sql);
    list.bind(stmt);
    return readAll<Row>(stmt);
}

}  // namespace

QList<EdgeJoinRow> CardTables::listEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                             bool withReverse) {
    // Columns come child first, then parent. Filtering on meta_card_id finds a card's parents, and
    // the reverse side finds its children.
    return readLinksWithCards<EdgeJoinRow>(
        m_db.connection(),
        "SELECT child.id, child.title, parent.id, parent.title FROM edge_rows "
        "INNER JOIN meta_card_rows child ON child.id = edge_rows.meta_card_id "
        "INNER JOIN meta_card_rows parent ON parent.id = edge_rows.parent_meta_card_id",
        "edge_rows.meta_card_id", "edge_rows.parent_meta_card_id", ids, withReverse);
}

Subscription CardTables::watchListEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                            bool withReverse,
                                                            Sink<QList<EdgeJoinRow>> sink) {
    // Titles come from meta_card_rows, so a rename re-runs the query as well as a link change
    // does.
    return m_db.watch<QList<EdgeJoinRow>>(
        Table::EdgeRows | Table::MetaCardRows,
        [db = &m_db, ids, withReverse] {
            return CardTables(*db).listEdgeRowsWithCardByCardIds(ids, withReverse);
        },
        std::move(sink));
}

QList<ReferenceJoinRow> CardTables::listReferenceRowsWithCardByCardIds(const QStringList& ids,
                                                                       bool withReverse) {
    // Here meta_card_id is the card that holds the reference and reference_meta_card_id the card
    // it points at; the columns list the referenced pair first.
    return readLinksWithCards<ReferenceJoinRow>(
        m_db.connection(),
        "SELECT referenced.id, referenced.title, reference.id, reference.title FROM "
        "reference_rows "
        "INNER JOIN meta_card_rows reference ON reference.id = "
        "reference_rows.reference_meta_card_id "
        "INNER JOIN meta_card_rows referenced ON referenced.id = reference_rows.meta_card_id",
        "reference_rows.meta_card_id", "reference_rows.reference_meta_card_id", ids, withReverse);
}

Subscription CardTables::watchListReferenceRowsWithCardByCardIds(
    const QStringList& ids, bool withReverse, Sink<QList<ReferenceJoinRow>> sink) {
    return m_db.watch<QList<ReferenceJoinRow>>(
        Table::ReferenceRows | Table::MetaCardRows,
        [db = &m_db, ids, withReverse] {
            return CardTables(*db).listReferenceRowsWithCardByCardIds(ids, withReverse);
        },
        std::move(sink));
}
