#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sql {
class Connection;
}

// Copies of a database file as it was before its schema was upgraded, kept next to it:
// "cardloom_before_upgrade_<yyMMddHHmmss>_from_v<version>.db" for "cardloom.db". Only the
// latest few are kept. The upgrade runs in one transaction, so a crash cannot leave a half
// upgraded file; the copy guards against an upgrade step that is itself wrong.
namespace UpgradeCopies {

inline constexpr int kKept = 3;

// Copies the file of `connection` (opened, not yet upgraded from `fromVersion`) while no
// other connection can write to it, then removes all but the latest kKept copies. Returns the
// copy's path; nothing is copied (an empty path) for a database that is not a file of its own.
// Fails (StoreError) when the copy cannot be written.
QString keep(sql::Connection& connection, int fromVersion,
             const QDateTime& now = QDateTime::currentDateTime());

// The kept copies of the file at `databasePath`, oldest first.
QStringList of(const QString& databasePath);

}  // namespace UpgradeCopies
