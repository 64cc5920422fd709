#pragma once

#include <QDateTime>
#include <QString>

// The stamp that names backups and exports: the local time as "yyMMddHHmmss".
QString timestampString(const QDateTime& time = QDateTime::currentDateTime());

// "cardloom_" + stamp + ".db": the name a backup of the database is offered under.
QString backupFileName(const QDateTime& time = QDateTime::currentDateTime());

// "cardloom_" + stamp + ".zip": the name of the archive of every card as Markdown.
QString markdownArchiveName(const QDateTime& time = QDateTime::currentDateTime());
