/*
 * Keeps the backups in the kFolder folder of a cloud container, with DatabaseFiles handling the
 * local side. An upload goes under a temporary name and is renamed to its final name once
 * complete. Pruning removes temporary names and the oldest extra copy. A restore downloads into a
 * private temporary folder, checks the bytes and hands them to the database replacement. init only
 * marks readiness, since the container was tested when the user chose it.
 */
#include "sync/ICloudSync.h"

#include "shell/Logger.h"
#include "sync/BackupFileName.h"
#include "sync/DatabaseFiles.h"
#include "sync/ICloud.h"
#include "sync/SqliteFileCheck.h"
#include "sync/SyncException.h"

#include <QDir>
#include <QFile>

#include <algorithm>

ICloudSync::ICloudSync(ICloud& cloud, DatabaseFiles& files) : m_cloud(cloud), m_files(files) {}

ICloudSync::~ICloudSync() = default;

QCoro::Task<void> ICloudSync::init() {
    m_ready = true;
    co_return;
}

QCoro::Task<std::optional<QString>> ICloudSync::testConnect() {
    co_return co_await m_cloud.testConnect();
}

QCoro::Task<qint64> ICloudSync::backupDatabase(bool forRestore) {
    const QDateTime time = BackupFileName::now();
    const QString temporaryName = BackupFileName::temporaryName(time);
    const QString completeName = BackupFileName::completeName(time, forRestore);
    // The copy is uploaded under the temporary name and renamed afterwards, so an interrupted
    // upload keeps a temporary name, which pruning removes.
    const QString cloudPath = QLatin1String(kFolder) + u'/' + temporaryName;
    ICloud* cloud = &m_cloud;
    std::function<QCoro::Task<void>(QString)> send =
        [cloud, cloudPath](QString localPath) -> QCoro::Task<void> {
        co_await cloud->upload(localPath, cloudPath);
    };
    co_await m_files.uploadDatabase(temporaryName, std::move(send));
    co_await m_cloud.rename(cloudPath, completeName);
    // The caller gets the moment the names were made from, in milliseconds since the epoch.
    co_return time.toMSecsSinceEpoch();
}

QCoro::Task<void> ICloudSync::deleteDetached(ICloud* cloud, QString path) {
    try {
        // Failures are logged here rather than thrown, so a file that cannot be deleted does not
        // stop the pruning.
        co_await cloud->remove(path);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("Cannot delete a cloud backup file"),
                     {{QStringLiteral("path"), path},
                      {QStringLiteral("error"), QString::fromStdString(error.what())}});
    }
}

QCoro::Task<void> ICloudSync::deleteOldAndTempFiles() {
    const QList<CloudFile> files = co_await listBackupFiles();
    QList<CloudFile> complete;
    for (const CloudFile& file : files) {
        if (BackupFileName::isTemporary(file.name)) {
            logger.debug(QStringLiteral("delete temp icloud file: ") + file.name);
            // The deletion is not awaited, and the loop goes on to the next file.
            deleteDetached(&m_cloud, file.path);
        } else if (BackupFileName::isComplete(file.name)) {
            complete.append(file);
        }
    }
    logger.debug(QStringLiteral("dbFile length: ") + QString::number(complete.size()));
    // Only one copy is removed per call. With 22 complete copies, the descending sort puts the
    // lowest name last, and that one goes, leaving 21.
    if (complete.size() > kMaxCopies) {
        std::sort(complete.begin(), complete.end(),
                  [](const CloudFile& a, const CloudFile& b) { return a.name > b.name; });
        logger.debug(QStringLiteral("delete icloud file: ") + complete.last().path);
        deleteDetached(&m_cloud, complete.last().path);
    }
}

QCoro::Task<QList<CloudFile>> ICloudSync::listBackupFiles() {
    const QList<ICloud::File> found = co_await m_cloud.listFiles();
    QList<CloudFile> files;
    for (const ICloud::File& entry : found) {
        CloudFile file;
        file.path = entry.relativePath;
        // lastIndexOf gives -1 for a path without a slash, so the whole path becomes the name;
        // "Backups/a.db" gives "a.db".
        file.name = entry.relativePath.mid(entry.relativePath.lastIndexOf(u'/') + 1);
        if (entry.creationDate.isValid()) {
            // A missing creation date leaves modifiedAt unset.
            file.modifiedAt = entry.creationDate.toLocalTime();
        }
        logger.debug(QStringLiteral("cloud file: ") + file.name);
        files.append(file);
    }
    co_return files;
}

QString ICloudSync::downloadFolder() {
    // The folder is made on first use and made again if it became invalid.
    if (!m_downloads || !m_downloads->isValid()) {
        m_downloads = std::make_unique<QTemporaryDir>(QDir::temp().filePath("cardloom-XXXXXX"));
    }
    return m_downloads->path();
}

QCoro::Task<void> ICloudSync::restoreDatabase(CloudFile file) {
    const QString localPath = QDir(downloadFolder()).filePath(file.name);
    ICloud::Progress progress = [](double) {};
    co_await m_cloud.download(file.path, localPath, std::move(progress));
    const bool exists = QFile::exists(localPath);
    logger.debug(QStringLiteral("FileExists: ") +
                 (exists ? QStringLiteral("true ") : QStringLiteral("false ")) + localPath);
    // The container leaves nothing at localPath when it cannot deliver the file, so a missing file
    // means the download failed.
    if (!exists) {
        throw SyncException(QStringLiteral("File ") + file.name +
                            QStringLiteral(" does not exist"));
    }
    QFile local(localPath);
    if (!local.open(QIODevice::ReadOnly)) {
        throw SyncException(
            QStringLiteral("Cannot read %1: %2").arg(localPath, local.errorString()));
    }
    const QByteArray bytes = local.readAll();
    local.close();
    // The downloaded file is removed before the check. The live database is replaced only when
    // SqliteFileCheck finds no problem.
    QFile::remove(localPath);
    const QString problem = SqliteFileCheck::problemOf(bytes);
    if (!problem.isEmpty()) {
        throw SyncException(file.name + QStringLiteral(": ") + problem);
    }
    co_await m_files.replaceDatabaseByBytes(bytes);
}
