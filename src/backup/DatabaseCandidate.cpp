#include "backup/DatabaseCandidate.h"

#include "backup/DatabaseFileError.h"
#include "store/CardTables.h"
#include "store/MyDatabase.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/TagTables.h"
#include "store/UpgradeCopies.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QStringList>

#include <cstring>

namespace {

struct TableColumns {
    QString table;
    QStringList columns;
};

QStringList columnsOf(sql::Connection& connection, const QString& table) {
    sql::Statement stmt = connection.prepare("SELECT name FROM pragma_table_info(?1)");
    stmt.bind(1, table);
    QStringList names;
    while (stmt.step()) {
        names.append(stmt.text(0));
    }
    return names;
}

// Every table of the current schema with its columns, read from a database in memory made by
// the schema's own statements.
const QList<TableColumns>& currentTables() {
    static const QList<TableColumns> tables = [] {
        sql::Connection memory(QStringLiteral(":memory:"));
        QList<TableColumns> result;
        for (const Schema::Entity& entity : Schema::kEntities) {
            memory.execute(entity.sql);
            if (std::strcmp(entity.type, "table") == 0) {
                result.append({QString::fromUtf8(entity.name), {}});
            }
        }
        for (TableColumns& table : result) {
            table.columns = columnsOf(memory, table.table);
        }
        return result;
    }();
    return tables;
}

// What an SQLite failure on our own copy says about the file; `otherwise` for a failure of the
// statements themselves (a missing table, a clash with what the file holds).
DatabaseFileError::Kind kindOf(const DatabaseError& error, DatabaseFileError::Kind otherwise) {
    switch (error.code()) {
        case SQLITE_CORRUPT:
            return DatabaseFileError::Kind::Damaged;
        case SQLITE_NOTADB:
            return DatabaseFileError::Kind::NotDatabase;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
            return DatabaseFileError::Kind::WriteFailed;
        default:
            return otherwise;
    }
}

// What SQLite finds in the file before anything is written to it: its tables and version, and
// whether its pages hold together (a file cut short or overwritten in part fails here).
struct FirstLook {
    QStringList tables;
    int version = 0;
};

FirstLook firstLook(const QString& path) {
    sql::Connection connection(path);
    FirstLook look;
    try {
        sql::Statement tables =
            connection.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step()) {
            look.tables.append(tables.text(0));
        }
        look.version = Schema::userVersion(connection);
        sql::Statement check = connection.prepare("PRAGMA quick_check(1)");
        const QString verdict = check.step() ? check.text(0) : QStringLiteral("no answer");
        if (verdict != QLatin1String("ok")) {
            throw DatabaseFileError(DatabaseFileError::Kind::Damaged, verdict);
        }
    } catch (const DatabaseError& error) {
        throw DatabaseFileError(kindOf(error, DatabaseFileError::Kind::NotDatabase),
                                error.message());
    }
    return look;
}

// Reads the file as the program does: the probes of the store and every table and column of
// the current schema. Raises StoreError for what it cannot read.
void probe(MyDatabase& database) {
    TagTables(database).listTagsByName({QStringLiteral("test_database_valid")});
    CardTables(database).hasDuplicatedTitle(QStringLiteral("1"), QStringLiteral("1"));
    for (const TableColumns& table : currentTables()) {
        const QStringList present = columnsOf(database.connection(), table.table);
        if (present.isEmpty()) {
            throw StoreError(QStringLiteral("no such table: ") + table.table);
        }
        for (const QString& column : table.columns) {
            if (!present.contains(column)) {
                throw StoreError(QStringLiteral("no such column: ") + table.table +
                                 QLatin1Char('.') + column);
            }
        }
    }
}

}  // namespace

DatabaseCandidate::DatabaseCandidate(const QString& livePath)
    : m_file(std::make_unique<SiblingFile>(livePath)) {}

std::unique_ptr<DatabaseCandidate> DatabaseCandidate::fromFile(const QString& livePath,
                                                               const QString& source) {
    try {
        std::unique_ptr<DatabaseCandidate> candidate(new DatabaseCandidate(livePath));
        candidate->m_file->copyFrom(source);
        candidate->m_file->finish();
        return candidate;
    } catch (const FileError& error) {
        if (error.isReadError()) {
            throw;
        }
        throw DatabaseFileError(DatabaseFileError::Kind::WriteFailed, error.message());
    }
}

std::unique_ptr<DatabaseCandidate> DatabaseCandidate::fromBytes(const QString& livePath,
                                                                const QByteArray& bytes) {
    // SQLite reads an empty file as an empty database, which would replace every card by none.
    if (bytes.isEmpty()) {
        throw DatabaseFileError(DatabaseFileError::Kind::NotDatabase, QStringLiteral("no bytes"));
    }
    try {
        std::unique_ptr<DatabaseCandidate> candidate(new DatabaseCandidate(livePath));
        candidate->m_file->write(bytes);
        candidate->m_file->finish();
        return candidate;
    } catch (const FileError& error) {
        throw DatabaseFileError(DatabaseFileError::Kind::WriteFailed, error.message());
    }
}

void DatabaseCandidate::prepare() {
    m_version = checkAndPrepare(m_file->path());
}

int DatabaseCandidate::checkAndPrepare(const QString& path) {
    const FirstLook look = firstLook(path);
    if (!look.tables.isEmpty()) {
        bool ours = false;
        for (const TableColumns& table : currentTables()) {
            ours = ours || look.tables.contains(table.table);
        }
        if (!ours) {
            throw DatabaseFileError(DatabaseFileError::Kind::ForeignDatabase,
                                    look.tables.join(QStringLiteral(", ")));
        }
    }
    try {
        // Opening creates the tables of a file without a schema version and upgrades an older
        // one; a newer one is kept as it is.
        MyDatabase database(MyDatabase::constructDb(path));
        probe(database);
        database.close();
        // Opening keeps a copy of an older file before upgrading it; this file is a private
        // copy already, and the one it was made from is untouched.
        for (const QString& copy : UpgradeCopies::of(path)) {
            QFile::remove(copy);
        }
    } catch (const DatabaseFileError&) {
        throw;
    } catch (const StoreError& error) {
        const auto* sqlite = dynamic_cast<const DatabaseError*>(&error);
        const DatabaseFileError::Kind kind =
            sqlite ? kindOf(*sqlite, DatabaseFileError::Kind::ForeignDatabase)
                   : DatabaseFileError::Kind::ForeignDatabase;
        if (kind == DatabaseFileError::Kind::ForeignDatabase && look.version > Schema::kVersion) {
            throw DatabaseFileError(DatabaseFileError::Kind::NewerVersion, error.message(),
                                    look.version);
        }
        throw DatabaseFileError(kind, error.message());
    }
    return look.version;
}
