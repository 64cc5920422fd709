#include "sync/FileDatabaseFiles.h"

#include "store/CardTables.h"
#include "store/MyDatabase.h"
#include "sync/SqliteFileCheck.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    if (m_database) {
        m_database->close();
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error("Cannot write the database file " + m_path.toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    if (m_database) {
        {
            // Open the new file once on its own so that it is brought to the current schema.
            MyDatabase probe(MyDatabase::constructDb(m_path));
            CardTables(probe).hasDuplicatedTitle(QStringLiteral("1"), QStringLiteral("1"));
        }
        m_database->notifyEveryTableChanged();
    }
    co_return;
}
