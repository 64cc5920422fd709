/*
 * Runs the cloud backup on the event loop over two strategies, choosing one from the stored sync
 * type on every call. init connects the chosen strategy and starts a timer for the newer-copy
 * check. Uploads merge overlapping requests through m_uploading and m_uploadAgain. The syncing
 * status set by restoreBackupFile blocks uploads until it ends. Every coroutine holds a QPointer
 * to itself and stops touching members once the service is destroyed during an await. The latest
 * upload time lives in the preferences and in m_latestSync. m_newestRemote is the newest cloud
 * copy time seen.
 */
#include "sync/SyncService.h"

#include "shell/DelayForResponse.h"
#include "shell/FeatureToggle.h"
#include "shell/Logger.h"
#include "shell/PreferenceStore.h"
#include "sync/BackupFileName.h"
#include "sync/ICloudSync.h"
#include "sync/SyncException.h"
#include "sync/WebDavSync.h"

#include <QPointer>

#include <algorithm>

namespace {

// Rethrows to learn the type: a SyncException gives its user text, other exceptions give what().
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SyncException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString syncStatusName(SyncStatus status) {
    switch (status) {
        case SyncStatus::unset:
            return QStringLiteral("unset");
        case SyncStatus::connected:
            return QStringLiteral("connected");
        case SyncStatus::syncing:
            return QStringLiteral("syncing");
        case SyncStatus::unconnected:
            return QStringLiteral("unconnected");
    }
    // Reached only by a value outside the listed enumerators.
    return QStringLiteral("unset");
}

SyncService::SyncService(PreferenceStore& preferences, SecretStore& secrets, DatabaseFiles& files,
                         ICloud& cloud, QObject* parent)
    : QObject(parent),
      m_preferences(preferences),
      m_webdav(std::make_unique<WebDavSync>(preferences, secrets, files)),
      m_icloud(std::make_unique<ICloudSync>(cloud, files)) {
    // The coroutine's task is not awaited; each timeout starts one check.
    connect(&m_checkTimer, &QTimer::timeout, this, [this] { runPeriodicCheck(); });
}

SyncService::~SyncService() = default;

bool SyncService::isSyncEnable() const {
    const bool stored = m_preferences.getBool(QLatin1String(kEnableKey)).value_or(false);
    if (syncType() == kICloud && !FeatureToggle::isApple()) {
        return false;
    }
    return stored;
}

void SyncService::setSyncEnable(bool enable) {
    if (!enable) {
        setSyncStatus(SyncStatus::unset);
    }
    m_preferences.setValue(QLatin1String(kEnableKey), enable);
}

QString SyncService::syncType() const {
    const QString stored = m_preferences.getString(QLatin1String(kTypeKey)).value_or(kWebdav);
    // A stored "icloud" counts only on Apple platforms; any other stored value reads as WebDAV.
    if (stored == kICloud && FeatureToggle::isApple()) {
        return kICloud;
    }
    return kWebdav;
}

void SyncService::setSyncType(const QString& type) {
    m_preferences.setValue(QLatin1String(kTypeKey), type);
}

ISyncStrategy& SyncService::getSyncStrategy() {
    if (syncType() == kICloud) {
        return *m_icloud;
    }
    return *m_webdav;
}

// Emits only on a real change, so repeated sets do not reach the views.
void SyncService::setSyncStatus(SyncStatus status) {
    if (m_status == status) {
        return;
    }
    m_status = status;
    emit syncStatusChanged(status);
}

void SyncService::setNewerSyncedFile(bool newer) {
    if (m_newerSyncedFile == newer) {
        return;
    }
    m_newerSyncedFile = newer;
    emit newerSyncedFileChanged(newer);
}

QCoro::Task<void> SyncService::init() {
    logger.info(QStringLiteral("SyncService.init, sync enable: ") + flag(isSyncEnable()));
    // m_starting keeps a second call from starting the strategy while a first one awaits it.
    if (!isSyncEnable() || m_starting) {
        co_return;
    }
    ISyncStrategy& strategy = getSyncStrategy();
    // A started service whose strategy is still connected does nothing. If the strategy lost its
    // connection, it is connected again.
    if (m_started && strategy.is_init()) {
        co_return;
    }
    if (!strategy.is_config()) {
        co_return;
    }
    QPointer<SyncService> self(this);
    if (!strategy.is_init()) {
        m_starting = true;
        std::exception_ptr failure;
        try {
            co_await strategy.init();
        } catch (...) {
            failure = std::current_exception();
        }
        // After the await, the service may be gone; members must not be touched then.
        if (!self) {
            co_return;
        }
        m_starting = false;
        // Backup was switched off during the await; setSyncEnable(false) already reset the status.
        if (!isSyncEnable()) {
            co_return;  // switched off meanwhile
        }
        if (failure) {
            logger.error(QStringLiteral("init sync service error"),
                         {{QStringLiteral("error"), errorText(failure)}});
            setSyncStatus(SyncStatus::unconnected);
            emit errorMessage(syncText(kStartFailedMessage));
            co_return;
        }
    }
    setSyncStatus(SyncStatus::connected);
    m_latestSync = getLatestSyncUnixTimestampFromStorage();
    m_started = true;
    // Not awaited, so init ends without waiting for the remote listing.
    checkNewSyncedFileInCloud();
    // Only started once, so a later init does not reset the period.
    if (!m_checkTimer.isActive()) {
        m_checkTimer.start(checkIntervalMs());
    }
}

int SyncService::checkIntervalMs() {
    if (m_checkIntervalForTesting) {
        return static_cast<int>(m_checkIntervalForTesting->count());
    }
    // The strategy gives seconds: 60 becomes 60000 ms.
    return getSyncStrategy().checkSyncInterval() * 1000;
}

void SyncService::setCheckIntervalForTesting(std::optional<std::chrono::milliseconds> interval) {
    m_checkIntervalForTesting = interval;
    // Only a running timer is restarted; a stopped one gets the period when init starts it.
    if (m_checkTimer.isActive()) {
        m_checkTimer.start(checkIntervalMs());
    }
}

QCoro::Task<void> SyncService::runPeriodicCheck() {
    // The storage may have changed since the timer started.
    if (m_checkTimer.interval() != checkIntervalMs()) {
        m_checkTimer.start(checkIntervalMs());
    }
    // The timer keeps running while backup is off; each tick only returns.
    if (!isSyncEnable() || !getSyncStrategy().is_init()) {
        co_return;  // nothing to watch while backup is off or not connected
    }
    co_await checkNewSyncedFileInCloud();
}

void SyncService::requestBackup() {
    // The callback holds a QPointer, so it does nothing if the service is gone when it runs.
    QPointer<SyncService> self(this);
    DelayForResponse(
        [self] {
            if (self) {
                self->backupDatabaseIfEnable();
            }
        },
        this);
}

QCoro::Task<void> SyncService::backupDatabaseIfEnable() {
    logger.info(QStringLiteral("backupDatabaseIfEnable, sync enable: ") + flag(isSyncEnable()) +
                QStringLiteral(", status: ") + syncStatusName(m_status));
    // A syncing status means a restore runs, and uploading then would race with it.
    if (!isSyncEnable() || m_status == SyncStatus::syncing || !getSyncStrategy().is_init()) {
        co_return;
    }
    // Any number of requests during an upload become one flag, so one more pass follows.
    if (m_uploading) {
        m_uploadAgain = true;
        co_return;
    }
    QPointer<SyncService> self(this);
    m_uploading = true;
    do {
        m_uploadAgain = false;
        // The status before this pass, compared afterwards to see whether something else changed
        // it during the upload.
        const SyncStatus before = m_status;
        ISyncStrategy& strategy = getSyncStrategy();
        std::exception_ptr failure;
        try {
            const qint64 time = co_await strategy.backupDatabase();
            if (!self) {
                co_return;
            }
            // Recorded before pruning, so a pruning failure still keeps this upload's time.
            updateLatestSyncUnixTimestamp(time);
            co_await strategy.deleteOldAndTempFiles();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) {
            co_return;
        }
        // A status that moved while the copy went up stays as it is: backup switched off, or the
        // settings edited on the form (unset until they are saved: this copy went up with the
        // old ones), or a restore begun.
        const bool showStatus = m_status == before && before != SyncStatus::unset && isSyncEnable();
        // Each failed pass emits its message, even when the status is left as it was.
        if (failure) {
            if (showStatus) {
                setSyncStatus(SyncStatus::unconnected);
            }
            logger.error(QStringLiteral("backupDatabase failed: ") + errorText(failure));
            emit errorMessage(syncText(kBackupFailedMessage));
        } else if (showStatus) {
            setSyncStatus(SyncStatus::connected);
        }
    } while (m_uploadAgain && isSyncEnable() && m_status != SyncStatus::syncing &&
             getSyncStrategy().is_init());
    // A pending request is dropped when the loop ended because backup was switched off, a restore
    // began or the strategy lost its connection.
    m_uploading = false;
    m_uploadAgain = false;
}

void SyncService::updateLatestSyncUnixTimestamp(qint64 milliseconds) {
    m_latestSync = milliseconds;
    m_preferences.setValue(QLatin1String(kLatestTimestampKey), milliseconds);
    // Clears the newer-copy flag only when this upload is newer than the newest remote copy seen:
    // with remote 1000 and upload 2000 it clears, with remote 3000 it stays.
    if (m_newestRemote < milliseconds) {
        setNewerSyncedFile(false);
    }
}

qint64 SyncService::getLatestSyncUnixTimestampFromStorage() const {
    return m_preferences.getInt(QLatin1String(kLatestTimestampKey)).value_or(0);
}

QCoro::Task<void> SyncService::checkNewSyncedFileInCloud() {
    // A zero time means this device never uploaded, so there is nothing to compare. m_checking
    // keeps the timer and init from listing twice at once.
    if (m_latestSync == 0 || m_checking) {
        co_return;
    }
    QPointer<SyncService> self(this);
    m_checking = true;
    std::optional<bool> newer;
    std::exception_ptr failure;
    try {
        newer = co_await _isNewSyncedFileInCloud();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_checking = false;
    if (failure) {
        logger.debug(QStringLiteral("checkNewSyncedFileInCloud failed ") + errorText(failure));
        co_return;
    }
    // Set only when the listing succeeded.
    setNewerSyncedFile(*newer);
}

std::optional<QDateTime> SyncService::timeOf(const CloudFile& file) {
    // The time encoded in the name wins; the storage's modification time is the fallback, and a
    // copy may have neither.
    if (auto fromName = BackupFileName::extractDatetimeFromFilename(file.name)) {
        return fromName;
    }
    return file.modifiedAt;
}

QCoro::Task<bool> SyncService::_isNewSyncedFileInCloud() {
    QPointer<SyncService> self(this);
    const QList<CloudFile> files = co_await listBackupFiles();
    if (!self) {
        co_return false;
    }
    std::optional<qint64> newest;
    QString newestName;
    for (const CloudFile& file : files) {
        // Copies named "restore" are left out, so the restoreBackupFile copy of this device's own
        // database never counts as newer.
        if (file.name.contains(QLatin1String("restore"))) {
            continue;
        }
        const auto time = timeOf(file);
        if (!time) {
            continue;
        }
        const qint64 ms = time->toMSecsSinceEpoch();
        if (!newest || ms > *newest) {
            newest = ms;
            newestName = file.name;
        }
    }
    if (!newest) {
        co_return false;
    }
    // Kept even when not newer; updateLatestSyncUnixTimestamp compares against it.
    m_newestRemote = *newest;
    // For example, latest upload 1000 and newest copy 1500 gives true; 1500 and 1000 gives false.
    if (m_latestSync < *newest) {
        logger.info(QStringLiteral("newer cloud file found: ") + newestName,
                    {{QStringLiteral("cloud"), QString::number(*newest)},
                     {QStringLiteral("latest"), QString::number(m_latestSync)}});
        co_return true;
    }
    co_return false;
}

bool SyncService::isNewerThanLatestUpload(const CloudFile& file) const {
    if (m_latestSync == 0 || file.name.contains(QLatin1String("restore"))) {
        return false;
    }
    const auto time = timeOf(file);
    return time && m_latestSync < time->toMSecsSinceEpoch();
}

QCoro::Task<bool> SyncService::saveWebdavConfigAndConnect(WebdavSyncConfig config) {
    config = config.trimmed();
    config.syncType = kWebdav;
    config.syncName = kWebdav;
    QPointer<SyncService> self(this);
    // Set as connected before the test, then corrected by its outcome.
    setSyncStatus(SyncStatus::connected);
    std::optional<QString> failure;
    try {
        co_await m_webdav->saveConfigAndTest(config);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self) {
        co_return false;
    }
    // Backup was switched off during the test; the result is dropped and the status left as
    // setSyncEnable set it.
    if (!isSyncEnable()) {
        co_return false;  // switched off meanwhile: the status stays unset
    }
    if (failure) {
        setSyncStatus(SyncStatus::unconnected);
        emit errorMessage(*failure);
        co_return false;
    }
    setSyncStatus(SyncStatus::connected);
    // Connects the strategy with the new settings; it returns early when the service is already
    // started and its strategy connected.
    co_await init();
    if (!self) {
        co_return false;
    }
    // Not awaited, so the call returns true without waiting for the first upload.
    backupDatabaseIfEnable();
    co_return true;
}

QList<CloudFile> SyncService::completeCopiesNewestFirst(QList<CloudFile> files) {
    files.removeIf([](const CloudFile& file) { return !BackupFileName::isComplete(file.name); });
    // Sorted by name, descending. This is newest first only as far as names order by time.
    std::sort(files.begin(), files.end(),
              [](const CloudFile& a, const CloudFile& b) { return a.name > b.name; });
    return files;
}

QCoro::Task<QList<CloudFile>> SyncService::listBackupFiles() {
    QList<CloudFile> listed = co_await getSyncStrategy().listBackupFiles();
    const QList<CloudFile> files = completeCopiesNewestFirst(std::move(listed));
    QStringList names;
    for (const CloudFile& file : files) {
        names.append(file.name);
    }
    logger.debug(QStringLiteral("cloud files: ") + names.join(QLatin1String(", ")));
    co_return files;
}

QCoro::Task<bool> SyncService::restoreBackupFile(CloudFile file) {
    QPointer<SyncService> self(this);
    co_await init();
    if (!self) {
        co_return false;
    }
    ISyncStrategy& strategy = getSyncStrategy();
    // Set before the work, so backupDatabaseIfEnable and its loop stay out until the restore ends.
    setSyncStatus(SyncStatus::syncing);
    std::exception_ptr failure;
    try {
        // The restore's own copy of the current database goes up first. If it fails, the throw
        // skips the restore and leaves the local database untouched.
        const qint64 time = co_await strategy.backupDatabase(true);
        // The service may be gone after the upload. The restore still runs, but members are not
        // touched.
        if (self) {
            updateLatestSyncUnixTimestamp(time);
        }
        co_await strategy.restoreDatabase(file);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return false;
    }
    if (failure) {
        setSyncStatus(SyncStatus::unconnected);
        logger.error(
            QStringLiteral("restore from the cloud failed"),
            {{QStringLiteral("file"), file.name}, {QStringLiteral("error"), errorText(failure)}});
        // A failed restore shows the same message as a failed backup.
        emit errorMessage(syncText(kBackupFailedMessage));
        co_return false;
    }
    setSyncStatus(SyncStatus::connected);
    co_return true;
}
