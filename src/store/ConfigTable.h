#pragma once

#include "store/MyDatabase.h"
#include "store/Rows.h"

#include <QList>

// The SQL of the key and value rows that travel with the database: config_rows. A view on a
// database: cheap to make, holds nothing of its own.
class ConfigTable {
public:
    explicit ConfigTable(MyDatabase& database) : m_db(database) {}

    QList<ConfigRow> listConfigRows();
    Subscription watchListConfigRows(MyDatabase::Sink<QList<ConfigRow>> sink);
    // Insert-or-update: on insert both times are now; on update only the given columns change.
    void createOrUpdateConfigRow(const ConfigRowValues& values);

private:
    MyDatabase& m_db;
};
