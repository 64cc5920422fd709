#pragma once

#include "store/ChangeCounter.h"
#include "store/Subscription.h"

#include <QHash>
#include <QString>

#include <functional>

class MyDatabase;

// Reads and writes the key and value rows that travel with the database (config_rows).
class ConfigRepository {
public:
    explicit ConfigRepository(MyDatabase& database) : m_database(database) {}

    // Every config row as a map from key to value, at once and after each write to the table.
    Subscription watchListConfig(std::function<void(QHash<QString, QString>)> sink);
    // Inserts the row (both times now) or changes only its value; then raises `listener`.
    void createOrUpdateConfig(const QString& key, const QString& value);

    ChangeCounter listener;

private:
    MyDatabase& m_database;
};
