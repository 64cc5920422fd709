#include "store/TrashTable.h"

#include "store/TableAccess.h"

QList<MetaCardTrashRow> TrashTable::listDeletedMetaCards() {
    sql::StatementLease stmt(m_db.connection(),
                             "select * from meta_card_trash_rows order by updated_at desc");
    return rows::readAll<MetaCardTrashRow>(*stmt);
}

Subscription TrashTable::watchListDeletedMetaCards(MyDatabase::Sink<QList<MetaCardTrashRow>> sink) {
    return m_db.watch<QList<MetaCardTrashRow>>(
        Table::MetaCardTrashRows, [db = &m_db] { return TrashTable(*db).listDeletedMetaCards(); },
        std::move(sink));
}

void TrashTable::createDeletedMetaCardRow(const MetaCardTrashRowValues& values) {
    rows::upsert(m_db, values);
}

void TrashTable::deleteDeletedMetaCardRowById(const QString& id) {
    m_db.write("DELETE FROM meta_card_trash_rows WHERE id = ?", Table::MetaCardTrashRows,
               [&](sql::Statement& s) { s.bind(1, id); });
}

void TrashTable::clearTrash() {
    m_db.write("delete from meta_card_trash_rows", Table::MetaCardTrashRows);
}
