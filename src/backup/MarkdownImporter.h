#pragma once

#include "backup/ImportSummary.h"
#include "backup/MarkdownSource.h"

#include <QDateTime>
#include <QString>

#include <functional>

class MyDatabase;

// What a Markdown import may do beyond making one card per file.
struct MarkdownImportOptions {
    // A file in a sub-folder gets the folder's path ("projects/garden") as a tag.
    bool folderTags = false;
    // A title referred to with [[...]] that no card has gets an empty card of its own, a child
    // of the first card that refers to it (as the editor does on a save). Otherwise the link is
    // left in the text, and listed.
    bool createMissing = false;
    ImportLimits limits;
};

// Brings a folder or a ZIP archive of Markdown notes in as cards (see MarkdownNote for the
// forms read). Everything is written in one transaction: a failure or a cancel keeps nothing.
//
// Titles: a title longer than the store takes (512 characters) is cut; a title another card
// holds, or an earlier file of the same import, is amended the way the editor amends one
// (TitleAmendment), and links to it from the imported files follow it. Ids of our own export
// are kept unless a card (or a card in the trash) already has the id. Parents and children
// named in our own export, and [[Title]] references, are linked to the imported cards first,
// then to cards already there.
//
// Memory: one file's bytes at a time, plus the titles and links of the imported cards.
class MarkdownImporter {
public:
    // Files done and files in all; called on the importing thread.
    using Progress = std::function<void(qsizetype done, qsizetype all)>;
    // Asked before each file, and now and then while the source is listed; true stops the
    // import (MarkdownImportCancelled).
    using Cancelled = std::function<bool()>;
    // Files found so far while the source is listed, before any is read; called on the
    // importing thread.
    using Listing = std::function<void(qsizetype found)>;

    explicit MarkdownImporter(MyDatabase& database, MarkdownImportOptions options = {});

    // Raises MarkdownImportError (a source that cannot be read or is refused, no Markdown file
    // at all), MarkdownImportCancelled, or a store failure; in each case nothing was written.
    ImportSummary importFrom(MarkdownSource& source, const Progress& progress = {},
                             const Cancelled& cancelled = {}, const Listing& listing = {});
    ImportSummary importPath(const QString& path, const Progress& progress = {},
                             const Cancelled& cancelled = {}, const Listing& listing = {});

    static bool isMarkdownName(const QString& path);

private:
    MyDatabase& m_database;
    MarkdownImportOptions m_options;
};
