#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

// The operations on the database file as a whole that the cloud backup needs.
class DatabaseFiles {
public:
    virtual ~DatabaseFiles() = default;

    // Writes a consistent copy of the live database file under `name` into a temporary folder
    // and gives its path. The caller removes the copy when done with it.
    virtual QCoro::Task<QString> copyDatabaseToTempDir(QString name) = 0;

    // Replaces the live database file by `bytes` so that a crash at any moment leaves either
    // the old or the new file, and brings the running program onto the new content.
    virtual QCoro::Task<void> replaceDatabaseByBytes(QByteArray bytes) = 0;
};
