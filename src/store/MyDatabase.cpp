/*
 * Wraps one SQL connection and tells a hub of watchers which tables and cards each write changed.
 * Inside a transaction, notifications are gathered and the hub is held. announce then sends them
 * all at once and resumes the hub when the outermost transaction ends. markFile and ownCommitDone
 * compare the file header's commit counter with data_version around a commit made here.
 * dataVersion can then report that commit under the version seen before it.
 */
#include "store/MyDatabase.h"

#include "shell/DataDirectory.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <QtEndian>

MyDatabase& MyDatabase::instance() {
    // Built on first call with the default file path; every later call returns the same object.
    static MyDatabase database(constructDb());
    return database;
}

QString MyDatabase::defaultFilePath() {
    static const QString path = DataDirectory::filePath(QStringLiteral("cardloom.db"));
    return path;
}

std::unique_ptr<sql::Connection> MyDatabase::constructDb(const QString& path) {
    if (path.isEmpty()) {
        // With no path given, the default path goes in as a provider instead of a fixed value.
        return std::make_unique<sql::Connection>(sql::Connection::PathProvider(&defaultFilePath),
                                                 &Schema::prepare);
    }
    return std::make_unique<sql::Connection>(path, &Schema::prepare);
}

MyDatabase::MyDatabase(std::unique_ptr<sql::Connection> connection)
    : m_connection(std::move(connection)) {
    // The hub holds notifications whenever a transaction is running.
    m_hub.setHold([this] { return m_transactionDepth > 0; });
}

MyDatabase::~MyDatabase() = default;

void MyDatabase::close() {
    m_connection->close();
    m_ownCommit.reset();  // a new connection counts afresh
}

void MyDatabase::write(const QByteArray& sql, Tables tables,
                       const std::function<void(sql::Statement&)>& bind) {
    sql::StatementLease stmt(*m_connection, sql);
    if (bind) {
        bind(*stmt);
    }
    // Watchers are told only after exec returns.
    stmt->exec();
    notifyTablesChanged(tables);
}

void MyDatabase::write(const QByteArray& sql, Tables tables, const CardChanges& changes,
                       const std::function<void(sql::Statement&)>& bind) {
    sql::StatementLease stmt(*m_connection, sql);
    bind(*stmt);
    stmt->exec();
    notifyCardsChanged(tables, changes);
}

void MyDatabase::replaceFile(const std::function<void()>& replace) {
    // Refused both when a transaction runs through this class and when the connection itself has
    // one open.
    if (m_transactionDepth > 0 || (m_connection->isOpen() && m_connection->inTransaction())) {
        throw StoreError(
            QStringLiteral("The database file cannot be replaced during a transaction"));
    }
    close();
    replace();
    // After the file is swapped, every watcher is told that everything changed.
    m_hub.notify(everyTable(), CardChanges::everything());
}

void MyDatabase::vacuum() {
    m_connection->execute("VACUUM");
}

void MyDatabase::vacuumFile(const QString& path) {
    sql::Connection connection(path);
    connection.execute("VACUUM");
}

Tables MyDatabase::everyTable() {
    return Table::MetaCardRows | Table::MetaCardTrashRows | Table::TagRows |
           Table::MetaCardTagRows | Table::EdgeRows | Table::ReferenceRows | Table::ProjectRows |
           Table::MetaCardProjectRows | Table::ConfigRows;
}

void MyDatabase::notifyTablesChanged(Tables tables) {
    notifyCardsChanged(tables, CardChanges::everything());
}

void MyDatabase::notifyEveryTableChanged() {
    notifyTablesChanged(everyTable());
}

void MyDatabase::notifyCardsChanged(Tables tables, const CardChanges& given) {
    const CardChanges changes = given.of(tables);
    // Within a transaction, tables and card changes accumulate until announce.
    if (m_transactionDepth > 0) {
        m_transactionTables |= tables;
        m_transactionCards.merge(changes);
    } else {
        m_hub.notify(tables, changes);
    }
}

qint64 MyDatabase::sqliteDataVersion() {
    sql::StatementLease stmt(*m_connection, "PRAGMA data_version");
    return stmt->step() ? stmt->int64(0) : 0;
}

qint64 MyDatabase::dataVersion() {
    const qint64 version = sqliteDataVersion();
    // The recorded own commit hides itself: while data_version still equals the value read after
    // that commit, the version from before it is reported.
    return m_ownCommit && m_ownCommit->version == version ? m_ownCommit->shown : version;
}

qint64 MyDatabase::fileCommits() {
    // Read through the connection's own file handle: opening and closing the file anew would
    // drop the locks the connections of this process hold on it.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_connection->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
            SQLITE_OK ||
        !file || !file->pMethods) {
        return -1;  // in memory, or no file yet
    }
    unsigned char counter[4];
    // Reads four bytes at offset 24 of the SQLite header, the file change counter, as a big-endian
    // 32-bit value.
    if (file->pMethods->xRead(file, counter, sizeof counter, 24) != SQLITE_OK) {
        return -1;
    }
    return qFromBigEndian<quint32>(counter);
}

MyDatabase::FileMark MyDatabase::markFile() {
    // The counter first: a commit between the two reads then shows as one too many.
    FileMark mark;
    mark.commits = fileCommits();
    mark.version = dataVersion();
    return mark;
}

void MyDatabase::ownCommitDone(const FileMark& before) {
    if (before.commits < 0) {
        return;
    }
    // The version first: a commit between the two reads then shows in the counter.
    const qint64 version = sqliteDataVersion();
    // Records the commit only when the counter advanced by exactly one; the cast keeps a wrap from
    // 0xFFFFFFFF to 0 matching. Example: with 41 before, only 42 counts; 43 means another commit
    // happened too.
    if (fileCommits() != qint64(quint32(before.commits + 1))) {
        return;
    }
    m_ownCommit = OwnCommit{version, before.version};
}

void MyDatabase::announce(Tables tables, CardChanges changes) {
    // Depth is cleared before notifying, so watchers that read or write during the notification
    // are not held.
    m_transactionDepth = 0;
    m_transactionTables = {};
    m_transactionCards = {};
    m_hub.notify(tables, changes);
    m_hub.resume();  // what was held while the transaction ran
}

void MyDatabase::transaction(const std::function<void()>& action) {
    if (m_transactionDepth > 0) {
        action();  // joins the running transaction
        return;
    }
    sql::Transaction transaction(*m_connection);
    m_transactionDepth = 1;
    try {
        action();
        transaction.commit();
    } catch (...) {
        // Rolled back, no card changed; if even the rollback fails, what the file holds is not
        // known any more.
        bool rolledBack = true;
        try {
            transaction.rollback();
        } catch (...) {
            rolledBack = false;
        }
        // Watchers still hear of the touched tables. After a failed rollback, every card is
        // reported as changed.
        announce(m_transactionTables, rolledBack ? CardChanges() : CardChanges::everything());
        throw;
    }
    announce(m_transactionTables, std::move(m_transactionCards));
}
