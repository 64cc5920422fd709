#pragma once

#include "store/StoreError.h"

#include <QString>

// Why a file could not become the database. Whenever one is raised, the database in use is
// unchanged: its file, its connection and everything read from it.
class DatabaseFileError : public StoreError {
public:
    enum class Kind {
        NotDatabase,      // not an SQLite database
        Damaged,          // an SQLite database that fails SQLite's own check (e.g. cut short)
        ForeignDatabase,  // another program's database: tables, but none of ours
        NewerVersion,     // made by a newer version of the program, which this one cannot read
        WriteFailed,      // putting it in place failed (a full disk, no permission to write, ...)
    };

    DatabaseFileError(Kind kind, const QString& detail, int version = 0);

    Kind kind() const { return m_kind; }
    // The file's schema version, for NewerVersion.
    int version() const { return m_version; }
    // True for the kinds that say the file itself is no usable database.
    bool isInvalidFile() const { return m_kind != Kind::WriteFailed; }
    // The text shown to the user, in the interface's language.
    QString userMessage() const;

private:
    Kind m_kind;
    int m_version;
};
