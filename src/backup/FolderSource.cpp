#include "backup/FolderSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// How many entries of a folder are listed between two looks at the observer.
constexpr qsizetype kObserveEvery = 32;

}  // namespace

// Entries are named relative to the folder's absolute path, so that a relative `root` names them
// the same way.
FolderSource::FolderSource(QString root) : m_root(QFileInfo(root).absoluteFilePath()) {}

FolderSource::FolderSource(QString root, QString name)
    : m_root(QFileInfo(root).absoluteFilePath()), m_only(std::move(name)) {}

QList<SourceEntry> FolderSource::entries(const ListingObserver& observer) {
    QList<SourceEntry> found;
    if (!m_only.isEmpty()) {
        const QFileInfo info(QDir(m_root).filePath(m_only));
        found.append({.path = m_only,
                      .size = info.size(),
                      .created = info.birthTime(),
                      .modified = info.lastModified()});
        return found;
    }
    // The walk lists each folder as the system gives its entries (sorting is done once, at the
    // end) and asks for each file's size and times with the one status call that finds them.
    const qsizetype prefix = m_root.endsWith(u'/') ? m_root.size() : m_root.size() + 1;
    QStringList folders{m_root};
    qsizetype seen = 0;
    const auto observe = [&] {
        if (observer && observer(found.size())) {
            throw MarkdownImportCancelled();
        }
    };
    while (!folders.isEmpty()) {
        observe();
        QDirIterator it(folders.takeLast(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            if (++seen % kObserveEvery == 0) {
                observe();
            }
            const QFileInfo info = it.fileInfo();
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
            entry.path = info.filePath().mid(prefix);
            entry.size = info.size();
            entry.created = info.birthTime();
            entry.modified = info.lastModified();
            found.append(std::move(entry));
        }
    }
    observe();
    std::sort(found.begin(), found.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.path < b.path; });
    return found;
}

QByteArray FolderSource::read(const SourceEntry& entry, qint64 limit) {
    QFile file(m_root + u'/' + entry.path);
    // Unbuffered: the bytes go from the system straight into the one array sized for the file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw MarkdownImportError::unreadable(file.errorString());
    }
    const qint64 size = file.size();
    if (size > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    // The file may have grown since it was listed: never more than the limit is read. One byte
    // more than its size tells whether it has.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) {
                throw MarkdownImportError::tooLarge(limit);
            }
            bytes.resize(qsizetype(std::min<qint64>(got * 2, limit + 1)));
        }
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            throw MarkdownImportError::unreadable(file.errorString());
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (got > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}
