/*
 * Makes and prunes the pre-upgrade copies of a database file, all named from one prefix so that a
 * single pattern lists them. keep copies the file under a read transaction, then trims the list
 * returned by `of` to the newest kKept.
 */
#include "store/UpgradeCopies.h"

#include "store/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UpgradeCopies {

namespace {

QString prefixOf(const QFileInfo& file) {
    // completeBaseName drops only the last suffix: for cardloom.db the prefix is
    // cardloom_before_upgrade_.
    return file.completeBaseName() + QStringLiteral("_before_upgrade_");
}

QString suffixOf(const QFileInfo& file) {
    // A file without a suffix gets copies without one, so the names and the listing pattern agree.
    return file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
}

}  // namespace

QStringList of(const QString& databasePath) {
    const QFileInfo file(databasePath);
    QStringList paths;
    // The time stamps have a fixed width, so names sort by time.
    const QStringList names =
        file.dir().entryList({prefixOf(file) + u'*' + suffixOf(file)}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        paths.append(file.dir().filePath(name));
    }
    return paths;
}

QString keep(sql::Connection& connection, int fromVersion, const QDateTime& now) {
    const QString path = connection.path();
    const QFileInfo file(path);
    // An empty path, a name starting with ':' or a file: URI is not a file of its own; a path that
    // is not an existing regular file is skipped as well.
    if (path.isEmpty() || path.startsWith(u':') || path.startsWith(QLatin1StringView("file:")) ||
        !file.isFile()) {
        return {};
    }
    const QString stem = prefixOf(file) + now.toString(QStringLiteral("yyMMddHHmmss")) +
                         QStringLiteral("_from_v") + QString::number(fromVersion);
    QString copy = file.dir().filePath(stem + suffixOf(file));
    // Two upgrades within the same second would share a stem, so _2, _3 and so on are tried until
    // a name is free.
    for (int n = 2; QFileInfo::exists(copy); ++n) {
        copy = file.dir().filePath(stem + u'_' + QString::number(n) + suffixOf(file));
    }
    {
        // A read inside a transaction holds SQLite's shared lock: no one writes while the
        // bytes are copied.
        sql::Transaction reading(connection);
        // In SQLite a deferred transaction takes no lock until its first read; this query makes it
        // take the shared lock before the bytes are copied.
        connection.execute("SELECT count(*) FROM sqlite_master;");
        if (!QFile::copy(path, copy)) {
            // A failed copy may leave a partial file behind; removing it keeps it out of the kept
            // copies.
            QFile::remove(copy);
            throw StoreError(QStringLiteral("Cannot keep a copy of the database before upgrading "
                                            "it: ") +
                             copy);
        }
        reading.commit();
    }
    QStringList copies = of(path);
    // The list is oldest first, so taking from the front removes the oldest copies.
    while (copies.size() > kKept) {
        QFile::remove(copies.takeFirst());
    }
    return copy;
}

}  // namespace UpgradeCopies
