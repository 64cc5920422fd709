#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// The operations on the database file as a whole that the cloud backup needs.
class DatabaseFiles {
public:
    // What an upload reads: a file, and afterwards whether what was read is still the
    // database as it was when the upload began.
    struct UploadSource {
        QString path;
        // Empty: the file cannot change (a copy).
        std::function<bool()> unchanged;
        // A copy of our own, removed after the upload.
        bool temporary = false;
    };

    virtual ~DatabaseFiles() = default;

    // Writes a consistent copy of the live database file under `name` into a temporary folder
    // and gives its path. The caller removes the copy when done with it.
    virtual QCoro::Task<QString> copyDatabaseToTempDir(QString name) = 0;

    // Replaces the live database file by `bytes` so that a crash at any moment leaves either
    // the old or the new file, and brings the running program onto the new content.
    virtual QCoro::Task<void> replaceDatabaseByBytes(QByteArray bytes) = 0;

    // The file an upload named `name` reads. By default a copy in the temporary folder; a
    // store that can tell whether its file was written meanwhile may hand out the live file.
    virtual QCoro::Task<UploadSource> sourceForUpload(QString name);

    // Uploads the database with `send` (given the path to read). When the live file was
    // written while it was being read, the upload is made again; after two such attempts it
    // is made from a copy. The copies are removed afterwards.
    QCoro::Task<void> uploadDatabase(QString name, std::function<QCoro::Task<void>(QString)> send);
};
