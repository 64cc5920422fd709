/*
 * Builds the import's error values and picks a reader for a path: a folder, or a single .md file,
 * becomes a FolderSource, and any other existing file a ZipSource. A missing path raises an error.
 * Each error keeps an untranslated key and its detail apart, so what() stays English while
 * translated() looks the key up when it is shown.
 */
#include "backup/MarkdownSource.h"

#include "backup/FolderSource.h"
#include "backup/ZipSource.h"
#include "shell/Messages.h"

#include <QFileInfo>

// what() gets "key: detail", or the key alone when the detail is empty.
MarkdownImportError::MarkdownImportError(const QString& key, const QString& detail)
    : std::runtime_error(
          (detail.isEmpty() ? key : key + QStringLiteral(": ") + detail).toStdString()),
      m_key(key),
      m_detail(detail) {}

MarkdownImportError MarkdownImportError::tooLarge(qint64 limit) {
    // The limit is shown in megabytes with three significant digits: 16777216 bytes gives "16 MB".
    return MarkdownImportError(
        QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The file is larger than the limit")),
        QString::number(double(limit) / (1024 * 1024), 'g', 3) + QStringLiteral(" MB"));
}

MarkdownImportError MarkdownImportError::unreadable(const QString& detail) {
    return MarkdownImportError(
        QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The file cannot be read")), detail);
}

QString MarkdownImportError::translated() const {
    const QString key = Messages::t(m_key);
    return m_detail.isEmpty() ? key : key + QStringLiteral(": ") + m_detail;
}

std::unique_ptr<MarkdownSource> MarkdownSource::open(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return std::make_unique<FolderSource>(path);
    }
    // A lone Markdown file is opened as its parent folder plus the file's name. The suffix test
    // ignores case, so "Note.MD" qualifies.
    if (info.isFile() && path.endsWith(QLatin1String(".md"), Qt::CaseInsensitive)) {
        return std::make_unique<FolderSource>(info.absolutePath(), info.fileName());
    }
    if (!info.exists()) {
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "No such file or folder")), path);
    }
    // Any other existing file is read as a ZIP archive.
    return std::make_unique<ZipSource>(path);
}
