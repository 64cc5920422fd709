/*
 * Names backups and exports with a twelve-digit local-time stamp running from the two-digit year
 * to the second, so names sort by local time.
 */
#include "backup/TimestampString.h"

QString timestampString(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyMMddHHmmss"));
}

QString backupFileName(const QDateTime& time) {
    return QStringLiteral("cardloom_") + timestampString(time) + QStringLiteral(".db");
}

QString markdownArchiveName(const QDateTime& time) {
    return QStringLiteral("cardloom_") + timestampString(time) + QStringLiteral(".zip");
}
