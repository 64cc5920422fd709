/*
 * Maps plain names to paths in the system's temporary folder and writes bytes there through
 * SiblingFile, so a file of that name is replaced whole.
 */
#include "backup/TempFiles.h"

#include "backup/SiblingFile.h"

#include <QDir>
#include <QFileInfo>

namespace TempFiles {

QString pathOf(const QString& name) {
    // "", ".", "..", "a/b" and "a\b" are refused; "backup.db" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        throw FileError(QStringLiteral("Not a plain file name: ") + name);
    }
    return QDir::temp().filePath(name);
}

}  // namespace TempFiles

QString writeBytesToTemp(const QString& name, QByteArrayView bytes) {
    SiblingFile file(TempFiles::pathOf(name));
    file.write(bytes);
    file.commit();
    return file.target();
}
