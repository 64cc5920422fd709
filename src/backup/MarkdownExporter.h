#pragma once

#include "backup/BackupOutcome.h"
#include "model/MetaCard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class FilePlatform;

// Every card as a Markdown file in one ZIP archive: entries compressed with deflate, names in
// UTF-8, one entry per card and no folders.
class MarkdownExporter {
public:
    // Cards done and cards in all.
    using Progress = std::function<void(qsizetype done, qsizetype all)>;

    // Writes the archive of `cards` to `path`, in order, entry by entry as each is made: the
    // memory it takes is that of one entry's text and the compressor's buffers, whatever the
    // size of the archive. A file at `path` is replaced only once the archive is complete.
    // `progress` is called (on the calling thread) after each card. Raises FileError.
    static void generateMarkdownZip(const QList<MetaCard>& cards, const QString& path,
                                    const Progress& progress = {});

    // The entry names of `cards`, in order: CardToMarkdown::title, and for a name that an
    // earlier entry already has (letter case aside, as many file systems compare names),
    // " (2)", " (3)", ... before ".md", so that extracting the archive keeps every card.
    static QStringList entryNames(const QList<MetaCard>& cards);

    // Builds the archive of `cards` off the user-interface thread and delivers it: on desktops
    // at the place the user chooses in the save dialog (proposing "cardloom_" + stamp + ".zip"),
    // on phones through the share sheet from the temporary folder. `progress` and `done` are
    // called on the calling thread; `done` exactly once, after the delivery.
    static void exportArchive(const QList<MetaCard>& cards, FilePlatform& platform,
                              QObject* context, Progress progress,
                              std::function<void(ExportOutcome)> done);
};
