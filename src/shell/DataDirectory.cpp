/*
 * Keeps the chosen folder in a function-local static that set() writes and path() reads on every
 * call. An empty value falls back to the platform location, and the folder is created each time
 * path() is asked.
 */
#include "shell/DataDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace DataDirectory {
namespace {
QString& chosen() {
    static QString value;
    return value;
}
}  // namespace

void set(const QString& path) {
    // Stored as absolute, so a relative path is resolved against the working directory at the
    // moment set() runs.
    chosen() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString path() {
    QString dir = chosen();
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QDir().mkpath(dir);
    return dir;
}

QString filePath(const QString& fileName) {
    return QDir(path()).filePath(fileName);
}

}  // namespace DataDirectory
