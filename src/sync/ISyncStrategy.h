#pragma once

#include "sync/CloudFile.h"

#include <QList>

#include <qcoro/qcorotask.h>

// A place the cloud backup keeps its copies in. The service uses the operations in this order:
// readiness, start, upload, pruning, listing, restore.
class ISyncStrategy {
public:
    virtual ~ISyncStrategy() = default;

    // Ready to transfer: the connection exists.
    virtual bool is_init() const = 0;
    // The settings it needs are there.
    virtual bool is_config() const = 0;
    // Prepares the connection from the saved settings; fails when the storage cannot be
    // reached.
    virtual QCoro::Task<void> init() = 0;
    // Uploads a copy of the database under a temporary name, moves it to its final name and
    // gives the moment the name was made from, in milliseconds since the epoch.
    virtual QCoro::Task<qint64> backupDatabase(bool forRestore = false) = 0;
    // Removes every temporary copy and, when more complete copies than the limit exist, the
    // oldest one.
    virtual QCoro::Task<void> deleteOldAndTempFiles() = 0;
    // Every file of the remote backup folder.
    virtual QCoro::Task<QList<CloudFile>> listBackupFiles() = 0;
    // Fetches the file and replaces the local database with it.
    virtual QCoro::Task<void> restoreDatabase(CloudFile file) = 0;
    // Seconds between two checks for a newer copy.
    virtual int checkSyncInterval() const = 0;
};
