#pragma once

#include "backup/MarkdownSource.h"

#include <QString>

// The files of a folder and its sub-folders. Hidden files and folders (names starting with
// ".", such as a note app's settings folder or a version control folder) are left out, and
// links to folders are not followed, so a link cannot lead the walk in circles.
class FolderSource : public MarkdownSource {
public:
    explicit FolderSource(QString root);
    // The one file `name` of the folder `root`.
    FolderSource(QString root, QString name);

    QList<SourceEntry> entries(const ListingObserver& observer = {}) override;
    QByteArray read(const SourceEntry& entry, qint64 limit) override;

private:
    QString m_root;
    QString m_only;  // the one file listed, when given
};
