#pragma once

#include <QByteArrayView>
#include <QString>

// Files of ours in the system's temporary folder, under names the program chooses (backups
// handed to the share sheet or uploaded, exported archives).
namespace TempFiles {

// The path of `name` in the temporary folder. `name` must be a plain file name: one with a
// folder in it (or "..") raises FileError instead of reaching outside the folder.
QString pathOf(const QString& name);

}  // namespace TempFiles

// Writes `bytes` to `name` in the temporary folder, flushed to the disk, replacing a file of
// that name in one step; returns its path. Raises FileError.
QString writeBytesToTemp(const QString& name, QByteArrayView bytes);
