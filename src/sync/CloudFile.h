#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One file of the remote backup folder, as a storage lists it.
struct CloudFile {
    // Where the file is within the storage: for WebDAV its name inside the backup folder, for
    // the cloud folder its path relative to the container.
    QString path;
    // The last component of the path.
    QString name;
    // The time the storage reports for it (WebDAV: last modified, cloud folder: created), as a
    // local time; none when the storage gives none.
    std::optional<QDateTime> modifiedAt;

    bool operator==(const CloudFile&) const = default;
};
