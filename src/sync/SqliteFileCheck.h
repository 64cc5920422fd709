#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A quick look at bytes that should be a whole SQLite database file: the header's magic text,
// a valid page size, and a length that holds every page the header counts. It catches a
// download that is an error page or was cut short before it replaces a database.
namespace SqliteFileCheck {

// Empty when the bytes look like a whole database file, else what is wrong with them.
QString problemOf(const QByteArray& bytes);

// A mark of a database file's content: its change counter (raised by every transaction that
// writes to a file in rollback-journal mode) and its length. None when the file is no such
// database (in write-ahead-log mode the file alone does not tell).
std::optional<QByteArray> changeMark(const QString& path);

}  // namespace SqliteFileCheck
