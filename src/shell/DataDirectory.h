#pragma once

#include <QString>

// Where this process keeps its database and preference file: the folder given with
// --data-dir, or the platform's application data location. The folder is created when missing.
namespace DataDirectory {

// Sets the folder for the rest of the process; an empty path restores the platform default.
void set(const QString& path);

// The folder, created if it does not exist yet.
QString path();

// A file inside the folder.
QString filePath(const QString& fileName);

}  // namespace DataDirectory
