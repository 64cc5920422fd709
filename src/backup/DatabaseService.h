#pragma once

#include "backup/BackupOutcome.h"
#include "backup/DatabaseCandidate.h"
#include "backup/DatabaseSnapshot.h"

#include <QByteArray>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FilePlatform;
class MyDatabase;

// The database as one file: where it is, consistent copies of it for export and cloud backup,
// whether a candidate file is a usable database, and replacing the live file by another while
// the program keeps running.
//
// A replacement never writes over the live file: the new content is written next to it and
// checked there, the live file is kept as a dated copy, and the new file takes its place in
// one rename. The database object stays the same; its connection opens the new file and every
// watched read runs again on it. A replacement that fails leaves the live file, the connection
// and everything read from it as they were, and raises DatabaseFileError.
class DatabaseService {
public:
    // The service of `database`, whose file it works on.
    explicit DatabaseService(MyDatabase& database);
    ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // The service of MyDatabase::instance().
    static DatabaseService& instance();

    // ---- The file
    QString getDatabaseFilePath();
    QFileInfo getDatabaseFile();

    // ---- Copies
    // A consistent copy of the live database at `path`; a file there is replaced only once the
    // copy is complete. Raises DatabaseError or FileError.
    void exportDatabaseTo(const QString& path);
    // The copy written to `name` in the temporary folder; returns its path.
    QString copyDatabaseToTempDir(const QString& name);
    // A copy to `path` that the caller makes in steps (for the event loop to turn in between).
    std::unique_ptr<DatabaseSnapshot> startSnapshot(const QString& path);

    // ---- Checks
    // True when the file at `path` is empty or cannot be read (prints why).
    bool testBackupToSelf(const QString& path);
    // True when the file at `path` is a database this program can use. The file is only read:
    // the checks and the schema upgrade run on a private copy.
    bool testValidDatabaseFile(const QString& path);

    // ---- Replacing the database
    // Replaces the database by the file at `path` (a path or a file address). True when
    // replaced; false when the file is no usable database (nothing changed). Raises
    // BackupToSelfException for an empty or unreadable file, and DatabaseFileError for a
    // backup of a newer version that this one cannot read or a replacement that failed.
    bool replaceDatabase(const QString& path);
    // Replaces the database by `bytes`. Raises DatabaseFileError, with nothing changed, when
    // they are no usable database or cannot be put in place.
    void replaceDatabaseByBytes(const QByteArray& bytes);
    // A prepared candidate for this database's file, and putting one in place: the two halves of
    // a replacement, for callers that prepare off the user-interface thread.
    std::unique_ptr<DatabaseCandidate> candidateFromFile(const QString& path);
    void install(DatabaseCandidate& candidate);

    // The dated copies of earlier databases that replacements kept, newest first.
    QStringList previousDatabases();
    static constexpr int kKeptPrevious = 3;

    // ---- Flows with the user (asynchronous; each ends with exactly one call of `done`)
    // Offers a copy named "cardloom_" + stamp + ".db": the save dialog on desktops, the share
    // sheet on phones.
    void exportDatabase(FilePlatform& platform, std::function<void(ExportOutcome)> done);
    // Lets the user pick a file and restores the database from it.
    void importDatabase(FilePlatform& platform, std::function<void(RestoreOutcome)> done);
    // Restores the database from the file at `path`, asking phones for the storage permission
    // first. The file is copied and checked off the user-interface thread.
    void restoreFromFile(const QString& path, FilePlatform& platform,
                         std::function<void(RestoreOutcome)> done);
    // Told true when a restore starts its work on a file (after the picker and the permission)
    // and false when it ends, for a view that shows that it runs.
    void setRestoringObserver(std::function<void(bool)> observer) {
        m_restoring = std::move(observer);
    }

private:
    // Keeps the live file under a dated name; returns that name's path (empty: no live file).
    QString keepPrevious(const QString& live);
    void writeSnapshotInSlices(const QString& path, std::function<void(std::exception_ptr)> done);
    void restoreGranted(const QString& path, std::function<void(RestoreOutcome)> done);

    MyDatabase& m_database;
    std::function<void(bool)> m_restoring;
    QObject m_context;  // queued work dies with the service
};
