/*
 * Runs the SQL on meta_card_trash_rows through a database object held by reference. The listings
 * return rows in deletion order and can fill a rowid for each row. The watch lists the whole table
 * again on each run. The writes go through m_db.write or rows::upsert tagged with the trash table,
 * and most of them name the ids they touch so that by-card watchers can patch their lists.
 */
#include "store/TrashTable.h"

#include "store/TableAccess.h"

namespace {

// Most recently deleted first; rows deleted in the same second by rowid, the later first (as
// the index on updated_at gives them).
constexpr const char* kTrashOrder = " order by updated_at desc, rowid desc";

}  // namespace

QList<MetaCardTrashRow> TrashTable::listDeletedMetaCards(std::vector<qint64>* rowids) {
    // The rowid is selected after every column of *, so readWithRowids finds it in the last column
    // whatever the table's column count.
    sql::StatementLease stmt(m_db.connection(), QByteArray("select *, rowid from ") +
                                                    MetaCardTrashRow::kTable + kTrashOrder);
    return readWithRowids(*stmt, rowids);
}

QList<MetaCardTrashRow> TrashTable::listDeletedMetaCardsByIds(const QStringList& ids,
                                                              std::vector<qint64>* rowids) {
    // No ids means no rows, so returning early saves preparing a statement with an empty list.
    if (ids.isEmpty()) {
        return {};
    }
    // The list supplies the placeholder text for the IN clause and binds the ids afterwards, so
    // the ids never enter the SQL text.
    const rows::ListParameter list(m_db.connection(), ids, 1);
    sql::Statement stmt =
        m_db.connection().prepare(QByteArray("select *, rowid from ") + MetaCardTrashRow::kTable +
                                  " where id in (" + list.sql() + ")" + kTrashOrder);
    list.bind(stmt);
    return readWithRowids(stmt, rowids);
}

bool TrashTable::hasDeletedMetaCard(const QString& id) {
    sql::StatementLease stmt(
        m_db.connection(),
        "select exists (select 1 from meta_card_trash_rows where id = ? limit 1)");
    stmt->bind(1, id);
    // exists yields a single row holding 0 or 1; a step that yields no row is read as false.
    return stmt->step() && stmt->int64(0) != 0;
}

QList<MetaCardTrashRow> TrashTable::readWithRowids(sql::Statement& stmt,
                                                   std::vector<qint64>* rowids) {
    QList<MetaCardTrashRow> read;
    // Both listing queries put rowid last, after *.
    const int rowidColumn = stmt.columnCount() - 1;
    while (stmt.step()) {
        // rows::read fills the new row from column 0 on; the trailing rowid column is read
        // separately below.
        rows::read(stmt, 0, read.emplace_back());
        // A null pointer reads rows only, as the watch below does.
        if (rowids) {
            rowids->push_back(stmt.int64(rowidColumn));
        }
    }
    return read;
}

Subscription TrashTable::watchListDeletedMetaCards(MyDatabase::Sink<QList<MetaCardTrashRow>> sink) {
    return m_db.watch<QList<MetaCardTrashRow>>(
        Table::MetaCardTrashRows, [db = &m_db] { return TrashTable(*db).listDeletedMetaCards(); },
        std::move(sink));
}

void TrashTable::createDeletedMetaCardRow(const MetaCardTrashRowValues& values) {
    // Values without an id carry an empty CardChanges, which names no rows, so by-card watchers
    // read the whole trash again.
    rows::upsert(m_db, values, values.id ? CardChanges::ofTrash({*values.id}) : CardChanges());
}

void TrashTable::deleteDeletedMetaCardRowById(const QString& id) {
    m_db.write("DELETE FROM meta_card_trash_rows WHERE id = ?", Table::MetaCardTrashRows,
               CardChanges::ofTrash({id}), [&](sql::Statement& s) { s.bind(1, id); });
}

void TrashTable::clearTrash() {
    // This write names no card, so by-card watchers of the trash get no row list for it and read
    // the whole trash.
    m_db.write("delete from meta_card_trash_rows", Table::MetaCardTrashRows);
}
