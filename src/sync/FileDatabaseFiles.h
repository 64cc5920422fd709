#pragma once

#include "sync/DatabaseFiles.h"

#include <QTemporaryDir>

#include <memory>

class MyDatabase;

// The database file at a path. Copies go to a private folder inside the system's temporary
// folder; a replacement goes through the database service, which checks the new file, keeps
// the live one as a dated copy and renames the new one over it. When a database object works
// on the file, its watched reads run again on the new content.
class FileDatabaseFiles : public DatabaseFiles {
public:
    explicit FileDatabaseFiles(const QString& databasePath, MyDatabase* database = nullptr);
    ~FileDatabaseFiles() override;

    QString databasePath() const { return m_path; }

    QCoro::Task<QString> copyDatabaseToTempDir(QString name) override;
    QCoro::Task<void> replaceDatabaseByBytes(QByteArray bytes) override;
    // The live file itself, checked afterwards by its change counter: no copy of a large file
    // before every upload (SQLite raises the counter with every write in rollback-journal
    // mode; statements run on this thread between the upload's reads, never during one).
    QCoro::Task<UploadSource> sourceForUpload(QString name) override;

private:
    QString m_path;
    MyDatabase* m_database;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};
