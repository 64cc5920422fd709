#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// Names of the cloud backup copies: "cardloom_" + the local time as "yyMMddHHmmss" + "_" +
// the platform, then ".db" (or "_restore.db" for the copy taken just before a restore), and
// ".db.temp" while uploading.
namespace BackupFileName {

inline constexpr const char* kCompleteSuffix = ".db";
inline constexpr const char* kTemporarySuffix = ".db.temp";
inline constexpr const char* kRestoreMark = "_restore";

// "android", "ios", "mac", "win", "linux", or "unknown" on any other platform.
QString platformSuffix();

// The twelve-digit stamp of a local time (two-digit year, month, day, hour, minute, second).
QString timestampString(const QDateTime& time);
QString timestampString();

// "cardloom_" + stamp + "_" + platform.
QString getBackupDbName(const QDateTime& time);

// The final and the temporary name of a copy taken at `time`.
QString completeName(const QDateTime& time, bool forRestore);
QString temporaryName(const QDateTime& time);

bool isComplete(const QString& name);   // ends in ".db"
bool isTemporary(const QString& name);  // ends in ".db.temp"

// The local time of the first run of twelve decimal digits in `name`; none when there is no
// such run or it is not a valid time.
std::optional<QDateTime> extractDatetimeFromFilename(const QString& name);

// The current local time the names are made from; tests may replace the clock.
QDateTime now();
void setClockForTesting(std::function<QDateTime()> clock);

}  // namespace BackupFileName
