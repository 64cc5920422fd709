#pragma once

#include "backup/BackupOutcome.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseService;
class FilePlatform;
class SharedFileInbox;

// Restores the database from backups shared into the program (phones): the files it was started
// with, then every list shared while the listener lives. Of each list only the first file
// counts; each restore ends with a call of `report`. Dropping the listener stops it.
class RestoreListener : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(RestoreOutcome)>;

    RestoreListener(SharedFileInbox& inbox, DatabaseService& service, FilePlatform& platform,
                    Report report);

    // One list of shared files: restores from its first file.
    void received(const QStringList& paths);

private:
    DatabaseService& m_service;
    FilePlatform& m_platform;
    Report m_report;
};

// Starts listening (and restores from the files of the start at once).
std::unique_ptr<RestoreListener> initRestoreListener(SharedFileInbox& inbox,
                                                     DatabaseService& service,
                                                     FilePlatform& platform,
                                                     RestoreListener::Report report);
