#pragma once

#include "backup/SiblingFile.h"

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_backup;

namespace sql {
class Connection;
}

// A consistent copy of a live database, made page by page through SQLite's online backup while
// the program keeps using the database: writes made meanwhile through the same connection reach
// the copy too. The copy is written next to `target` and takes its place only once it is
// complete and on the disk; until then `target` is untouched. Failures are raised (DatabaseError
// from SQLite, FileError from the file system).
class DatabaseSnapshot {
public:
    DatabaseSnapshot(sql::Connection& source, const QString& target);
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

    // Copies up to `pages` more pages (all that remain when negative); true once every page is
    // copied. The source being busy elsewhere only delays the copy to the next step.
    bool step(int pages = -1);
    bool isComplete() const { return m_complete; }
    // Pages copied so far and in all (known after the first step).
    int pagesDone() const;
    int pageCount() const;

    // Flushes the complete copy to the disk and puts it at the target.
    void commit();

    // Makes the whole copy at once.
    static void copy(sql::Connection& source, const QString& target);

private:
    void closeDestination();

    SiblingFile m_file;
    sqlite3* m_destination = nullptr;
    sqlite3_backup* m_backup = nullptr;
    bool m_complete = false;
    int m_remaining = 0;
    int m_pageCount = 0;
};
