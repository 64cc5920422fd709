#include "backup/DatabaseSnapshot.h"

#include "store/Sqlite.h"

#include <sqlite3.h>

#include <QFile>
#include <QThread>

DatabaseSnapshot::DatabaseSnapshot(sql::Connection& source, const QString& target)
    : m_file(target) {
    m_file.finish();  // an empty file, which SQLite fills
    sql::initialize();
    const QByteArray path = QFile::encodeName(m_file.path());
    int rc = sqlite3_open_v2(path.constData(), &m_destination, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3* db = m_destination;
        m_destination = nullptr;
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw FileError(m_file.path() + QStringLiteral(": ") + message);
    }
    // The copy is a new file that nobody else opens before it is complete: a crash leaves only
    // a file that is never put in place, so it needs no journal, and it reaches the disk once,
    // when it is committed.
    sqlite3_exec(m_destination, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                 nullptr, nullptr);
    sqlite3* from = source.handle();
    m_backup = sqlite3_backup_init(m_destination, "main", from, "main");
    if (!m_backup) {
        rc = sqlite3_errcode(m_destination);
        try {
            sql::Connection::raise(m_destination, rc);
        } catch (...) {
            closeDestination();
            throw;
        }
    }
}

DatabaseSnapshot::~DatabaseSnapshot() {
    closeDestination();
}

void DatabaseSnapshot::closeDestination() {
    if (m_backup) {
        sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
    }
    if (m_destination) {
        sqlite3_close_v2(m_destination);
        m_destination = nullptr;
    }
}

bool DatabaseSnapshot::step(int pages) {
    if (m_complete) {
        return true;
    }
    const int rc = sqlite3_backup_step(m_backup, pages);
    m_remaining = sqlite3_backup_remaining(m_backup);
    m_pageCount = sqlite3_backup_pagecount(m_backup);
    if (rc == SQLITE_DONE) {
        m_complete = true;
        return true;
    }
    if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        return false;
    }
    // The failure is read from the backup's destination, where SQLite reports it.
    const QString message = QString::fromUtf8(sqlite3_errstr(rc));
    throw DatabaseError(message, rc & 0xFF, rc);
}

int DatabaseSnapshot::pagesDone() const {
    return m_pageCount - m_remaining;
}

int DatabaseSnapshot::pageCount() const {
    return m_pageCount;
}

void DatabaseSnapshot::commit() {
    if (!m_complete) {
        throw FileError(m_file.target() + QStringLiteral(": the copy is not complete"));
    }
    const int rc = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errstr(rc));
        closeDestination();
        throw DatabaseError(message, rc & 0xFF, rc);
    }
    closeDestination();
    QFile written(m_file.path());
    if (!written.open(QIODevice::ReadWrite)) {
        throw FileError(m_file.path() + QStringLiteral(": ") + written.errorString());
    }
    FileSync::syncFile(written);
    written.close();
    m_file.commit();
}

void DatabaseSnapshot::copy(sql::Connection& source, const QString& target) {
    DatabaseSnapshot snapshot(source, target);
    // Another program writing the file keeps it busy for moments only; give up after ten seconds.
    for (int attempt = 0; !snapshot.step(-1); ++attempt) {
        if (attempt == 1000) {
            throw DatabaseError(QStringLiteral("database is locked"), SQLITE_BUSY, SQLITE_BUSY);
        }
        QThread::msleep(10);
    }
    snapshot.commit();
}
