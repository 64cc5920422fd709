/*
 * Holds the statement that creates each table and index, looks those statements up by name, and
 * brings an opened database file to kVersion. prepare reads user_version and returns at once for a
 * file at kVersion or newer. For an older file that already has a schema, it first keeps an
 * upgrade copy. Then, inside one transaction, it either runs every entry of kEntities for a new
 * file (version 0) or runs upgradeFrom's steps, and records kVersion last. upgradeFrom adds the
 * missing entities through create, which finds each statement by name in kEntities.
 */
#include "store/Schema.h"

#include "store/Sqlite.h"
#include "store/UpgradeCopies.h"

#include <QtGlobal>

#include <cstring>
#include <initializer_list>

namespace Schema {

// Each table comes before its indexes, and a new file runs the entries in this order. Only the
// table statements carry IF NOT EXISTS, so running an index statement against a file that already
// has that index fails.
const std::array<Entity, 27> kEntities = {{
    {"meta_card_rows", "table",
     "CREATE TABLE IF NOT EXISTS meta_card_rows (id TEXT NOT NULL, title TEXT NOT NULL, "
     "content TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, "
     "sync_status INTEGER NOT NULL DEFAULT 0, synced_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"meta_card_rows_idx_title", "index",
     "CREATE INDEX meta_card_rows_idx_title ON meta_card_rows(title);"},
    {"meta_card_rows_idx_updated_at", "index",
     "CREATE INDEX meta_card_rows_idx_updated_at ON meta_card_rows(updated_at);"},
    {"meta_card_rows_idx_created_at", "index",
     "CREATE INDEX meta_card_rows_idx_created_at ON meta_card_rows(created_at);"},
    {"meta_card_trash_rows", "table",
     "CREATE TABLE IF NOT EXISTS meta_card_trash_rows (id TEXT NOT NULL, tags TEXT NOT NULL, "
     "title TEXT NOT NULL, content TEXT NOT NULL, created_at INTEGER NOT NULL, "
     "updated_at INTEGER NOT NULL, sync_status INTEGER NOT NULL DEFAULT 0, "
     "synced_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"meta_card_trash_rows_idx_title", "index",
     "CREATE INDEX meta_card_trash_rows_idx_title ON meta_card_trash_rows(title);"},
    {"meta_card_trash_rows_idx_updated_at", "index",
     "CREATE INDEX meta_card_trash_rows_idx_updated_at ON meta_card_trash_rows(updated_at);"},
    {"meta_card_trash_rows_idx_created_at", "index",
     "CREATE INDEX meta_card_trash_rows_idx_created_at ON meta_card_trash_rows(created_at);"},
    {"tag_rows", "table",
     "CREATE TABLE IF NOT EXISTS tag_rows (id TEXT NOT NULL, name TEXT NOT NULL, "
     "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"tag_rows_updated_at", "index", "CREATE INDEX tag_rows_updated_at ON tag_rows(updated_at);"},
    {"tag_rows_name", "index", "CREATE UNIQUE INDEX tag_rows_name ON tag_rows(name);"},
    {"meta_card_tag_rows", "table",
     "CREATE TABLE IF NOT EXISTS meta_card_tag_rows (id TEXT NOT NULL, meta_card_id TEXT NOT NULL, "
     "tag_id TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"meta_card_tag_rows_meta_card_tag", "index",
     "CREATE UNIQUE INDEX meta_card_tag_rows_meta_card_tag ON meta_card_tag_rows(meta_card_id, "
     "tag_id);"},
    {"meta_card_tag_rows_tag", "index",
     "CREATE INDEX meta_card_tag_rows_tag ON meta_card_tag_rows(tag_id);"},
    // The name says meta_card_rows, but this index has always covered the tag links.
    {"meta_card_rows_updated_at", "index",
     "CREATE INDEX meta_card_rows_updated_at ON meta_card_tag_rows(created_at);"},
    {"edge_rows", "table",
     "CREATE TABLE IF NOT EXISTS edge_rows (id TEXT NOT NULL, meta_card_id TEXT NOT NULL, "
     "parent_meta_card_id TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"edge_rows_meta_card_parent_meta_card", "index",
     "CREATE UNIQUE INDEX edge_rows_meta_card_parent_meta_card ON edge_rows(meta_card_id, "
     "parent_meta_card_id);"},
    {"edge_rows_parent_meta_card", "index",
     "CREATE INDEX edge_rows_parent_meta_card ON edge_rows(parent_meta_card_id);"},
    {"reference_rows", "table",
     "CREATE TABLE IF NOT EXISTS reference_rows (id TEXT NOT NULL, meta_card_id TEXT NOT NULL, "
     "reference_meta_card_id TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"reference_rows_meta_card_reference_meta_card", "index",
     "CREATE UNIQUE INDEX reference_rows_meta_card_reference_meta_card ON "
     "reference_rows(meta_card_id, reference_meta_card_id);"},
    {"reference_rows_reference_meta_card", "index",
     "CREATE INDEX reference_rows_reference_meta_card ON reference_rows(reference_meta_card_id);"},
    {"project_rows", "table",
     "CREATE TABLE IF NOT EXISTS project_rows (id TEXT NOT NULL, name TEXT NOT NULL, "
     "tree TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, "
     "PRIMARY KEY (id));"},
    {"project_rows_updated_at_index", "index",
     "CREATE INDEX project_rows_updated_at_index ON project_rows(updated_at);"},
    {"project_rows_name_index", "index",
     "CREATE UNIQUE INDEX project_rows_name_index ON project_rows(name);"},
    {"meta_card_project_rows", "table",
     "CREATE TABLE IF NOT EXISTS meta_card_project_rows (id TEXT NOT NULL, "
     "meta_card_id TEXT NOT NULL, project_id TEXT NOT NULL, used_at INTEGER NULL, "
     "created_at INTEGER NOT NULL, PRIMARY KEY (id));"},
    {"meta_card_project_rows_meta_card_project_index", "index",
     "CREATE UNIQUE INDEX meta_card_project_rows_meta_card_project_index ON "
     "meta_card_project_rows(meta_card_id, project_id);"},
    {"config_rows", "table",
     "CREATE TABLE IF NOT EXISTS config_rows (id TEXT NOT NULL, value TEXT NOT NULL, "
     "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (id));"},
}};

// A linear scan comparing names with strcmp: the first entry with an equal name wins, and an
// unknown name gives nullptr.
const char* createStatement(const char* name) {
    for (const Entity& entity : kEntities) {
        if (std::strcmp(entity.name, name) == 0) {
            return entity.sql;
        }
    }
    return nullptr;
}

namespace {

// Each name is passed straight to createStatement and executed in the order given, so every name
// must be one of kEntities and each table must be listed before its indexes.
void create(sql::Connection& connection, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        connection.execute(createStatement(name));
    }
}

// One step per old version; each runs the next after it.
void upgradeFrom(sql::Connection& connection, int version) {
    // A version 1 file lacks the project, membership and config tables with their indexes.
    if (version == 1) {
        qInfo("======= Executing migration from==1 ========");
        create(connection, {"project_rows", "meta_card_project_rows", "config_rows",
                            "meta_card_project_rows_meta_card_project_index",
                            "project_rows_name_index", "project_rows_updated_at_index"});
    }
    // The steps chain. A file at version 1 runs both steps, and a file at version 2 runs only this
    // one; either way it ends with the trash table and its three indexes.
    if (version >= 1 && version <= 2) {
        qInfo("======= Executing migration from==2 ========");
        create(connection,
               {"meta_card_trash_rows", "meta_card_trash_rows_idx_title",
                "meta_card_trash_rows_idx_updated_at", "meta_card_trash_rows_idx_created_at"});
    }
}

}  // namespace

int userVersion(sql::Connection& connection) {
    sql::Statement stmt = connection.prepare("PRAGMA user_version;");
    stmt.step();
    return int(stmt.int64(0));
}

void prepare(sql::Connection& connection) {
    // The first read also proves the file is a database: a file that is not one fails here,
    // before anything is written to it.
    const int version = userVersion(connection);
    // For example, a file at version 4 with kVersion 3 returns here untouched, and its higher
    // version is kept.
    if (version == kVersion || version > kVersion) {
        return;
    }
    // Only a file that already has a schema is copied, and the copy is taken before BEGIN, so it
    // shows the file as it was before any change.
    if (version > 0) {
        UpgradeCopies::keep(connection, version);
    }
    // If any statement below throws, the Transaction's destructor rolls back and user_version
    // keeps its old value, so the next open runs the same steps again.
    sql::Transaction transaction(connection);
    if (version == 0) {
        for (const Entity& entity : kEntities) {
            connection.execute(entity.sql);
        }
    } else {
        upgradeFrom(connection, version);
    }
    connection.execute(
        QByteArray("PRAGMA user_version = " + QByteArray::number(kVersion) + ";").constData());
    transaction.commit();
}

}  // namespace Schema
