#pragma once

#include "backup/MarkdownSource.h"

#include <QString>

#include <memory>

typedef struct zip zip_t;

// The entries of a ZIP archive, read in memory one at a time and never written anywhere.
// Entries whose names climb out of the archive ("..") or are absolute paths are listed with a
// refusal and never read; hidden entries (a name part starting with ".") and the resource forks
// some archivers add ("__MACOSX/") are left out.
class ZipSource : public MarkdownSource {
public:
    // Raises MarkdownImportError when the file is not a ZIP archive or cannot be opened.
    explicit ZipSource(const QString& path);
    ~ZipSource() override;
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

    QList<SourceEntry> entries(const ListingObserver& observer = {}) override;
    QByteArray read(const SourceEntry& entry, qint64 limit) override;
    bool isArchive() const override { return true; }

    // Whether an entry name stays inside the archive: relative, without ".." parts and without
    // a drive letter, with "/" or "\" between parts.
    static bool isSafeName(const QString& name);

private:
    // A deflated entry inflated here, with one decompressor for the whole archive: libzip sets
    // one up and tears it down for each entry, which for many short entries costs more than the
    // inflating. `crc` is the entry's checksum, which the inflated bytes must match.
    QByteArray inflate(const SourceEntry& entry, quint32 crc, qint64 limit);

    zip_t* m_archive = nullptr;
    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
};
