/*
 * Implements the cloud container on a local folder. Each container path goes through absolute(),
 * which joins it to the root and refuses any path that leaves it. Each failure is thrown as
 * std::runtime_error.
 */
#include "sync/FolderCloud.h"

#include "shell/Logger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

}  // namespace

FolderCloud::FolderCloud(const QString& rootPath) : m_root(QDir(rootPath).absolutePath()) {}

QString FolderCloud::absolute(const QString& cloudPath) const {
    // cleanPath resolves ".." first, so "../x" lands beside the root and fails the prefix check.
    // An empty path becomes the root itself, which lacks the trailing slash and fails too.
    const QString path = QDir::cleanPath(m_root + u'/' + cloudPath);
    if (!path.startsWith(m_root + u'/')) {
        fail(QStringLiteral("Not a path in the container: ") + cloudPath);
    }
    return path;
}

QCoro::Task<std::optional<QString>> FolderCloud::testConnect() {
    // mkpath creates a missing root and succeeds for one that already exists.
    if (!QDir().mkpath(m_root)) {
        co_return QStringLiteral("Cannot open the cloud folder ") + m_root;
    }
    if (!QFileInfo(m_root).isReadable() || !QFileInfo(m_root).isWritable()) {
        co_return QStringLiteral("The cloud folder %1 cannot be used").arg(m_root);
    }
    co_return std::nullopt;
}

QCoro::Task<QList<ICloud::File>> FolderCloud::listFiles() {
    QList<File> files;
    QDirIterator it(m_root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(m_root);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        File file;
        file.relativePath = root.relativeFilePath(info.absoluteFilePath());
        file.size = info.size();
        // On filesystems without a recorded birth time, the creation date falls back to the last
        // change time.
        file.creationDate = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        file.changeDate = info.lastModified();
        files.append(file);
    }
    logger.debug(QStringLiteral("FILES GATHERED"));
    for (const File& file : files) {
        logger.debug(QStringLiteral("-- ") + file.relativePath);
    }
    co_return files;
}

QCoro::Task<void> FolderCloud::upload(QString localPath, QString cloudPath) {
    const QString target = absolute(cloudPath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite an existing file, so the old one is removed first.
    QFile::remove(target);
    QFile source(localPath);
    if (!source.copy(target)) {
        fail(QStringLiteral("Cannot upload %1: %2").arg(cloudPath, source.errorString()));
    }
    co_return;
}

QCoro::Task<void> FolderCloud::rename(QString cloudPath, QString newName) {
    // A name without a slash keeps the file in its folder. An existing target is removed first
    // because rename would not replace it.
    if (newName.contains(u'/') || newName.isEmpty()) {
        fail(QStringLiteral("Not a file name: ") + newName);
    }
    const QString source = absolute(cloudPath);
    const QString target = QFileInfo(source).dir().filePath(newName);
    QFile::remove(target);
    QFile file(source);
    if (!file.rename(target)) {
        fail(QStringLiteral("Cannot rename %1: %2").arg(cloudPath, file.errorString()));
    }
    co_return;
}

QCoro::Task<void> FolderCloud::remove(QString cloudPath) {
    QFile file(absolute(cloudPath));
    // A file that is already gone is not an error.
    if (file.exists() && !file.remove()) {
        fail(QStringLiteral("Cannot delete %1: %2").arg(cloudPath, file.errorString()));
    }
    co_return;
}

QCoro::Task<void> FolderCloud::download(QString cloudPath, QString localPath, Progress progress) {
    // The local file is removed first, so a missing container file leaves nothing at localPath, as
    // the interface requires; progress still reports 1.
    QFile::remove(localPath);
    QFile source(absolute(cloudPath));
    if (source.exists()) {
        if (progress) {
            progress(0);
        }
        if (!source.copy(localPath)) {
            fail(QStringLiteral("Cannot download %1: %2").arg(cloudPath, source.errorString()));
        }
    }
    if (progress) {
        progress(1);
    }
    co_return;
}
