#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

// A failure of the whole import: the source cannot be read, or it is refused (a ZIP that is not
// one, an archive that expands past the limit). Nothing was imported. The message is an English
// key of the translation table, with a detail (a limit, the system's message) after it.
class MarkdownImportError : public std::runtime_error {
public:
    explicit MarkdownImportError(const QString& key, const QString& detail = {});
    // A file larger than `limit` bytes.
    static MarkdownImportError tooLarge(qint64 limit);
    // A file that cannot be read, with the system's or the archive's message.
    static MarkdownImportError unreadable(const QString& detail);
    QString key() const { return m_key; }
    QString detail() const { return m_detail; }
    // "key: detail" in the interface's language (what() holds it in English).
    QString translated() const;

private:
    QString m_key;
    QString m_detail;
};

// The import was cancelled: nothing was kept.
class MarkdownImportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The import was cancelled"; }
};

// How much one import reads at most.
struct ImportLimits {
    // One file: larger ones are skipped unread. Notes are small; a file this large is a book,
    // a log or a dump, and a card holding it would make every screen slow.
    qint64 fileBytes = 16LL * 1024 * 1024;
    // The sum of the Markdown entries of an archive once expanded: an archive that claims more
    // is refused as a whole before anything is read (a zip bomb), and one that expands to more
    // than it claimed is stopped at this sum.
    qint64 totalBytes = 1024LL * 1024 * 1024;
};

// One file of a source, as listed before anything is read.
struct SourceEntry {
    QString path;  // relative to the source, "/" between folders
    qint64 size = 0;
    QDateTime created;   // invalid when the source does not say
    QDateTime modified;  // invalid when the source does not say
    // Why the entry is not read at all (an unsafe name in an archive); empty for a readable one.
    QString refusal;
    int index = -1;  // the source's own handle of the entry
};

// A folder or a ZIP archive of Markdown notes, read one file at a time: what is held in memory
// is one file's bytes, never the whole source.
class MarkdownSource {
public:
    virtual ~MarkdownSource() = default;

    // Told now and then, while the files are listed, how many were found so far; true stops
    // the listing with MarkdownImportCancelled. A folder of many thousand files takes a while.
    using ListingObserver = std::function<bool(qsizetype found)>;

    // Every file, sorted by path. Raises MarkdownImportError, or MarkdownImportCancelled when
    // `observer` asks to stop.
    virtual QList<SourceEntry> entries(const ListingObserver& observer = {}) = 0;
    // The bytes of one entry, at most `limit` of them: a file that has more raises
    // MarkdownImportError::tooLarge. Other failures raise MarkdownImportError too.
    virtual QByteArray read(const SourceEntry& entry, qint64 limit) = 0;
    // An archive, whose entries expand when read (and so fall under the total limit).
    virtual bool isArchive() const { return false; }

    // A folder (walked with its sub-folders), a ZIP archive, or one Markdown file. Raises
    // MarkdownImportError when `path` is none of them, or cannot be opened.
    static std::unique_ptr<MarkdownSource> open(const QString& path);
};
