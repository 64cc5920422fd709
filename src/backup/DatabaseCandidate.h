#pragma once

#include "backup/SiblingFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A file that is to become the database: a private copy written next to the live file, checked
// and brought to the current schema version before it may take the live file's place. The file
// it was made from is only read. Preparing one touches neither the live file nor the program's
// connection to it, so it may run on any thread.
class DatabaseCandidate {
public:
    // A copy of the file at `source`. A source that cannot be read raises FileError with
    // isReadError(); a failure to write the copy raises DatabaseFileError (WriteFailed).
    static std::unique_ptr<DatabaseCandidate> fromFile(const QString& livePath,
                                                       const QString& source);
    static std::unique_ptr<DatabaseCandidate> fromBytes(const QString& livePath,
                                                        const QByteArray& bytes);

    // Checks the copy and brings it to the current schema version (a newer version is kept as it
    // is when this program can read it). Raises DatabaseFileError when the copy cannot become
    // the database.
    void prepare();

    // The schema version the file had before it was prepared.
    int originalVersion() const { return m_version; }
    SiblingFile& file() { return *m_file; }

    // The checks and the preparation of `prepare` on the database file at `path`, which is
    // written to (so it must be a private copy). Returns the version the file had.
    static int checkAndPrepare(const QString& path);

private:
    explicit DatabaseCandidate(const QString& livePath);

    std::unique_ptr<SiblingFile> m_file;
    int m_version = 0;
};
