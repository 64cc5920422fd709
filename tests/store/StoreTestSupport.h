#pragma once

#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

// Helpers shared by the store tests: files at an old schema version and a look at what a file
// holds, through a connection of their own (no schema hook).
namespace StoreTestSupport {

struct MasterRow {
    QString type;
    QString name;
    QString sql;
};

// Tables and indexes of the file in the order they were created (SQLite's own automatic
// indexes left out).
inline QList<MasterRow> masterRows(const QString& path) {
    sql::Connection connection(path);
    sql::Statement stmt = connection.prepare(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    QList<MasterRow> rows;
    while (stmt.step()) {
        rows.append({stmt.text(0), stmt.text(1), stmt.text(2)});
    }
    return rows;
}

inline QStringList masterNames(const QString& path) {
    QStringList names;
    for (const MasterRow& row : masterRows(path)) {
        names.append(row.name);
    }
    return names;
}

inline int userVersion(const QString& path) {
    sql::Connection connection(path);
    return Schema::userVersion(connection);
}

// The entities a file had at schema version 1 and those version 2 added.
inline const QStringList& version1Entities() {
    static const QStringList names = {"meta_card_rows",
                                      "meta_card_rows_idx_title",
                                      "meta_card_rows_idx_updated_at",
                                      "meta_card_rows_idx_created_at",
                                      "tag_rows",
                                      "tag_rows_updated_at",
                                      "tag_rows_name",
                                      "meta_card_tag_rows",
                                      "meta_card_tag_rows_meta_card_tag",
                                      "meta_card_tag_rows_tag",
                                      "meta_card_rows_updated_at",
                                      "edge_rows",
                                      "edge_rows_meta_card_parent_meta_card",
                                      "edge_rows_parent_meta_card",
                                      "reference_rows",
                                      "reference_rows_meta_card_reference_meta_card",
                                      "reference_rows_reference_meta_card"};
    return names;
}

inline const QStringList& version2Additions() {
    static const QStringList names = {"project_rows",
                                      "meta_card_project_rows",
                                      "config_rows",
                                      "meta_card_project_rows_meta_card_project_index",
                                      "project_rows_name_index",
                                      "project_rows_updated_at_index"};
    return names;
}

// Writes a file as an older program left it: the entities of that version and its number.
inline void makeFileAtVersion(const QString& path, int version) {
    sql::Connection connection(path);
    QStringList names;
    if (version >= 1 && version <= 2) {
        names = version1Entities();
    }
    if (version == 2) {
        names += version2Additions();
    }
    for (const QString& name : names) {
        connection.execute(Schema::createStatement(name.toUtf8().constData()));
    }
    connection.execute(
        QByteArray("PRAGMA user_version = " + QByteArray::number(version)).constData());
}

}  // namespace StoreTestSupport
