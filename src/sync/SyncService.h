#pragma once

#include "sync/CloudFile.h"
#include "sync/ISyncStrategy.h"
#include "sync/SyncStatus.h"
#include "sync/WebdavSyncConfig.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class DatabaseFiles;
class ICloud;
class ICloudSync;
class PreferenceStore;
class SecretStore;
class WebDavSync;

// The process-wide entry point of the cloud backup: whether it is on and which storage it
// uses, the status screens show, the upload after changes, the periodic check for a copy
// newer than this device's last upload, and the restore of one copy. The storage-specific
// work is the strategies' (WebDAV, cloud folder); each is one instance owned here.
//
// Everything runs on the thread's event loop: operations are coroutines that never block it.
// Failures the user should read come out as `errorMessage` (already translated).
class SyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(SyncStatus syncStatusWatcher READ syncStatus NOTIFY syncStatusChanged)
    Q_PROPERTY(bool newerSyncedFileWatcher READ newerSyncedFile NOTIFY newerSyncedFileChanged)
public:
    static constexpr const char* kEnableKey = "sync_enable";
    static constexpr const char* kTypeKey = "sync_type";
    static constexpr const char* kLatestTimestampKey = "sync_latest_timestamp";
    static inline const QString kWebdav = QStringLiteral("webdav");
    static inline const QString kICloud = QStringLiteral("icloud");

    // Messages shown to the user (keys of the translation table).
    static constexpr const char* kStartFailedMessage = "Failed to connect cloud backup service";
    static constexpr const char* kBackupFailedMessage = "Cloud backup failed";

    SyncService(PreferenceStore& preferences, SecretStore& secrets, DatabaseFiles& files,
                ICloud& cloud, QObject* parent = nullptr);
    ~SyncService() override;

    // Starts the service: when backup is on and the strategy has settings, connects it, marks
    // the status connected, runs the newer-copy check once and starts it periodically. A
    // started service is not started again; a failed start can be tried again.
    QCoro::Task<void> init();

    bool isSyncEnable() const;
    void setSyncEnable(bool enable);
    // "webdav" or "icloud"; a stored "icloud" reads as "webdav" where there is no iCloud.
    QString syncType() const;
    void setSyncType(const QString& type);
    ISyncStrategy& getSyncStrategy();
    WebDavSync& webDavSync() { return *m_webdav; }
    PreferenceStore& preferences() { return m_preferences; }
    ICloudSync& iCloudSync() { return *m_icloud; }

    SyncStatus syncStatus() const { return m_status; }
    void setSyncStatus(SyncStatus status);
    bool newerSyncedFile() const { return m_newerSyncedFile; }

    // Uploads a copy and prunes old ones, when backup is on, no restore runs and the strategy
    // is connected. A request made while an upload runs is not lost: one more upload follows
    // when it ends (two would otherwise share a name within the same second).
    QCoro::Task<void> backupDatabaseIfEnable();
    // Whether an upload runs now.
    bool isUploading() const { return m_uploading; }
    // Asks for an upload 100 ms from now (after a save), without waiting for it.
    void requestBackup();

    // Records the time of this device's latest upload (milliseconds since the epoch).
    void updateLatestSyncUnixTimestamp(qint64 milliseconds);
    qint64 getLatestSyncUnixTimestampFromStorage() const;
    qint64 latestSyncUnixTimestamp() const { return m_latestSync; }

    // Sets the newer-copy flag from the remote folder (nothing when this device never
    // uploaded); a failure leaves the flag as it was.
    QCoro::Task<void> checkNewSyncedFileInCloud();
    QCoro::Task<bool> _isNewSyncedFileInCloud();

    // "Save and connect" of the WebDAV form: saves the settings (trimmed) and tests them,
    // showing each step in the status; when the test passes, starts the service and asks for
    // an upload without waiting for it. A failed test leaves the status unconnected and its
    // text (wrong account, no connection, the server's error) as the message. Gives whether
    // the settings work.
    QCoro::Task<bool> saveWebdavConfigAndConnect(WebdavSyncConfig config);

    // The complete copies of the remote folder, newest first.
    QCoro::Task<QList<CloudFile>> listBackupFiles();
    // Uploads a "_restore" copy of the current database, then replaces it by `file`. False
    // (with the message shown) when anything failed.
    QCoro::Task<bool> restoreBackupFile(CloudFile file);

    // The complete copies (".db") of a listing, newest first.
    static QList<CloudFile> completeCopiesNewestFirst(QList<CloudFile> files);
    // The time of a copy: from its name, else the storage's.
    static std::optional<QDateTime> timeOf(const CloudFile& file);
    // Whether `file` is newer than this device's latest upload (never for "_restore" copies,
    // never when this device never uploaded).
    bool isNewerThanLatestUpload(const CloudFile& file) const;

    // Whether the periodic check runs.
    bool isCheckScheduled() const { return m_checkTimer.isActive(); }
    // Tests: a shorter period than the strategy's.
    void setCheckIntervalForTesting(std::optional<std::chrono::milliseconds> interval);

signals:
    void syncStatusChanged(SyncStatus status);
    void newerSyncedFileChanged(bool newer);
    // A message for the user about a failure, in the interface language.
    void errorMessage(const QString& text);

private:
    void setNewerSyncedFile(bool newer);
    int checkIntervalMs();
    QCoro::Task<void> runPeriodicCheck();

    PreferenceStore& m_preferences;
    std::unique_ptr<WebDavSync> m_webdav;
    std::unique_ptr<ICloudSync> m_icloud;
    SyncStatus m_status = SyncStatus::unset;
    bool m_newerSyncedFile = false;
    qint64 m_latestSync = 0;
    qint64 m_newestRemote = 0;
    bool m_started = false;
    bool m_starting = false;
    bool m_uploading = false;
    bool m_uploadAgain = false;
    bool m_checking = false;
    QTimer m_checkTimer;
    std::optional<std::chrono::milliseconds> m_checkIntervalForTesting;
};
