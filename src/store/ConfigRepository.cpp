/*
 * Turns config rows into a key-to-value map for watchers, and writes single rows, raising listener
 * after each write made here.
 */
#include "store/ConfigRepository.h"

#include "store/ConfigTable.h"

Subscription ConfigRepository::watchListConfig(std::function<void(QHash<QString, QString>)> sink) {
    return ConfigTable(m_database)
        .watchListConfigRows([sink = std::move(sink)](QList<ConfigRow> rows) {
            QHash<QString, QString> values;
            values.reserve(rows.size());
            for (const ConfigRow& row : rows) {
                // When rows share an id, the last one read wins.
                values.insert(row.id, row.value);
            }
            sink(std::move(values));
        });
}

void ConfigRepository::createOrUpdateConfig(const QString& key, const QString& value) {
    ConfigTable(m_database).createOrUpdateConfigRow({.id = key, .value = value});
    listener.increment();
}
