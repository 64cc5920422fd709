#include "sync/FileDatabaseFiles.h"

#include "backup/DatabaseService.h"
#include "store/MyDatabase.h"
#include "sync/SqliteFileCheck.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

FileDatabaseFiles::FileDatabaseFiles(const QString& databasePath, MyDatabase* database)
    : m_path(databasePath), m_database(database) {}

FileDatabaseFiles::~FileDatabaseFiles() = default;

QCoro::Task<QString> FileDatabaseFiles::copyDatabaseToTempDir(QString name) {
    if (!m_tempDir || !m_tempDir->isValid()) {
        m_tempDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath("cardloom-XXXXXX"));
        if (!m_tempDir->isValid()) {
            throw std::runtime_error("Cannot create a temporary folder: " +
                                     m_tempDir->errorString().toStdString());
        }
    }
    const QString target = m_tempDir->filePath(name);
    QFile::remove(target);
    // Statements run one at a time on this thread, so no write is half done while the file
    // is copied.
    QFile source(m_path);
    if (!source.copy(target)) {
        throw std::runtime_error("Cannot copy the database file " + m_path.toStdString() + ": " +
                                 source.errorString().toStdString());
    }
    co_return target;
}

QCoro::Task<DatabaseFiles::UploadSource> FileDatabaseFiles::sourceForUpload(QString name) {
    const QString path = m_path;
    const std::optional<QByteArray> mark = SqliteFileCheck::changeMark(path);
    if (!mark) {
        co_return co_await DatabaseFiles::sourceForUpload(name);
    }
    co_return UploadSource{path, [path, mark] { return SqliteFileCheck::changeMark(path) == mark; },
                           false};
}

QCoro::Task<void> FileDatabaseFiles::replaceDatabaseByBytes(QByteArray bytes) {
    // The same replacement as a restore from a file: the copy is checked before it goes in,
    // the live file is kept as a dated copy, and the program's watched reads run again.
    if (m_database) {
        DatabaseService(*m_database).replaceDatabaseByBytes(bytes);
    } else {
        // No program works on the file (the command line): a connection of our own, opened
        // only by the replacement's checks.
        MyDatabase database(MyDatabase::constructDb(m_path));
        DatabaseService(database).replaceDatabaseByBytes(bytes);
    }
    co_return;
}
