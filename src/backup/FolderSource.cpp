#include "backup/FolderSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Entries are named relative to the folder's absolute path, so that a relative `root` names them
// the same way.
FolderSource::FolderSource(QString root) : m_root(QFileInfo(root).absoluteFilePath()) {}

FolderSource::FolderSource(QString root, QString name)
    : m_root(QFileInfo(root).absoluteFilePath()), m_only(std::move(name)) {}

QList<SourceEntry> FolderSource::entries() {
    QList<SourceEntry> found;
    if (!m_only.isEmpty()) {
        const QFileInfo info(QDir(m_root).filePath(m_only));
        found.append({.path = m_only,
                      .size = info.size(),
                      .created = info.birthTime(),
                      .modified = info.lastModified()});
        return found;
    }
    const QDir root(m_root);
    QStringList folders{m_root};
    while (!folders.isEmpty()) {
        const QDir folder(folders.takeLast());
        const QFileInfoList infos =
            folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& info : infos) {
            if (info.fileName().startsWith(u'.')) {
                continue;
            }
            if (info.isDir()) {
                if (!info.isSymLink()) {
                    folders.append(info.filePath());
                }
                continue;
            }
            SourceEntry entry;
            entry.path = root.relativeFilePath(info.filePath());
            entry.size = info.size();
            entry.created = info.birthTime();
            entry.modified = info.lastModified();
            found.append(entry);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.path < b.path; });
    return found;
}

QByteArray FolderSource::read(const SourceEntry& entry, qint64 limit) {
    QFile file(QDir(m_root).filePath(entry.path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The file cannot be read")),
            file.errorString());
    }
    if (file.size() > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    // The size may have grown since it was listed: never more than the limit is read.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    if (file.error() != QFileDevice::NoError) {
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The file cannot be read")),
            file.errorString());
    }
    return bytes;
}
