/*
 * The config_rows SQL: read every row, re-read them on writes to ConfigRows through
 * MyDatabase::watch, and upsert one row by id.
 */
#include "store/ConfigTable.h"

#include "store/TableAccess.h"

QList<ConfigRow> ConfigTable::listConfigRows() {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM config_rows");
    return rows::readAll<ConfigRow>(*stmt);
}

Subscription ConfigTable::watchListConfigRows(MyDatabase::Sink<QList<ConfigRow>> sink) {
    return m_db.watch<QList<ConfigRow>>(
        Table::ConfigRows, [db = &m_db] { return ConfigTable(*db).listConfigRows(); },
        std::move(sink));
}

void ConfigTable::createOrUpdateConfigRow(const ConfigRowValues& values) {
    rows::upsert(m_db, values);
}
