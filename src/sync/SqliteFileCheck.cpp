#include "sync/SqliteFileCheck.h"

#include <QFile>
#include <QtEndian>

namespace SqliteFileCheck {

QString problemOf(const QByteArray& bytes) {
    static const QByteArray kMagic("SQLite format 3\0", 16);
    if (bytes.size() < 100 || !bytes.startsWith(kMagic)) {
        return QStringLiteral("not an SQLite database file");
    }
    const auto* header = reinterpret_cast<const uchar*>(bytes.constData());
    quint32 pageSize = qFromBigEndian<quint16>(header + 16);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        return QStringLiteral("invalid page size in the database header");
    }
    if (bytes.size() % pageSize != 0) {
        return QStringLiteral("the database file is cut short");
    }
    // The page count in the header is valid when the version-valid-for number matches the
    // change counter (SQLite 3.7.0 and later); older files are judged by their length alone.
    const quint32 changeCounter = qFromBigEndian<quint32>(header + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(header + 28);
    const quint32 validFor = qFromBigEndian<quint32>(header + 92);
    if (pageCount != 0 && validFor == changeCounter &&
        static_cast<qint64>(pageCount) * pageSize > bytes.size()) {
        return QStringLiteral("the database file is cut short");
    }
    return {};
}

std::optional<QByteArray> changeMark(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16))) {
        return std::nullopt;
    }
    // Bytes 18 and 19 are the write and read versions: 2 means write-ahead log.
    if (header.at(18) != 1 || header.at(19) != 1) {
        return std::nullopt;
    }
    return header.mid(24, 4) + QByteArray::number(file.size());
}

}  // namespace SqliteFileCheck
