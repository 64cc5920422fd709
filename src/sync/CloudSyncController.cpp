/*
 * Backs the cloud backup screen. The constructor copies the enabled flag and storage type from the
 * shared sync service and forwards its status signal. The setters write each change through to the
 * service before notifying the screen. Choosing the cloud container runs a coroutine that tests
 * the container, turns backup on, starts the service, asks for an upload and polls the listing
 * until a copy shows up. While that coroutine runs, m_choosing keeps a second choice from
 * starting.
 */
#include "sync/CloudSyncController.h"

#include "shell/FeatureToggle.h"
#include "shell/UserMessages.h"
#include "sync/CloudBackup.h"
#include "sync/ICloudSync.h"
#include "sync/SyncException.h"
#include "sync/SyncService.h"

#include <qcoro/qcorotimer.h>
#include <QPointer>

#include <chrono>

namespace {

// Maps a status name back to its value by trying each of the four statuses. An unknown name gives
// none, which setStatus ignores.
std::optional<SyncStatus> statusFromName(const QString& name) {
    for (SyncStatus status :
         {SyncStatus::unset, SyncStatus::connected, SyncStatus::syncing, SyncStatus::unconnected}) {
        if (syncStatusName(status) == name) {
            return status;
        }
    }
    return std::nullopt;
}

}  // namespace

CloudSyncController::CloudSyncController(QObject* parent)
    : QObject(parent), m_service(CloudBackup::instance()->service()) {
    // Without a service the type stays WebDAV and backup stays off.
    m_type = SyncService::kWebdav;
    if (m_service) {
        m_enabled = m_service->isSyncEnable();
        m_type = m_service->syncType();
        connect(m_service, &SyncService::syncStatusChanged, this,
                &CloudSyncController::statusChanged);
    }
}

void CloudSyncController::setEnabled(bool enabled) {
    // An unchanged value returns early, so the service is not written and no signal is emitted.
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    if (m_service) {
        m_service->setSyncEnable(enabled);
        CloudBackup::instance()->notifyEnabledChanged();
    }
    emit enabledChanged();
}

void CloudSyncController::setType(const QString& type) {
    if (m_type == type) {
        return;
    }
    m_type = type;
    if (m_service) {
        m_service->setSyncType(type);
    }
    emit typeChanged();
}

QString CloudSyncController::status() const {
    // With no service, the screen sees the name of the unset status.
    return syncStatusName(m_service ? m_service->syncStatus() : SyncStatus::unset);
}

void CloudSyncController::setStatus(const QString& status) {
    const auto value = statusFromName(status);
    if (m_service && value) {
        m_service->setSyncStatus(*value);
    }
}

bool CloudSyncController::iCloudOffered() const {
    return FeatureToggle::isApple();
}

QString CloudSyncController::getSyncTypeDisplayName(const QString& type) {
    if (type == SyncService::kWebdav) {
        return QStringLiteral("WebDav");
    }
    if (type == SyncService::kICloud) {
        return QStringLiteral("ICloud");
    }
    return {};
}

void CloudSyncController::chooseWebdav() {
    setType(SyncService::kWebdav);
    setEnabled(true);
    emit typeChosen();
}

void CloudSyncController::chooseICloud() {
    if (!iCloudOffered() || m_choosing) {
        return;
    }
    connectICloud();
}

QCoro::Task<void> CloudSyncController::connectICloud() {
    if (!m_service) {
        co_return;
    }
    // The screen may close and destroy this object while a step is awaited, so every resume checks
    // self before touching members and ends when it is gone.
    QPointer<CloudSyncController> self(this);
    SyncService* service = m_service;
    m_choosing = true;
    setType(SyncService::kICloud);
    service->setSyncStatus(SyncStatus::connected);
    const std::optional<QString> problem = co_await service->iCloudSync().testConnect();
    if (!self) {
        co_return;
    }
    // A failed test resets m_choosing, marks the status unconnected and does not emit typeChosen,
    // so the dialog stays open.
    if (problem) {
        m_choosing = false;
        service->setSyncStatus(SyncStatus::unconnected);
        UserMessages::instance()->showError(*problem);
        co_return;
    }
    setEnabled(true);
    service->setSyncStatus(SyncStatus::connected);
    co_await service->init();
    if (!self) {
        co_return;
    }
    service->backupDatabaseIfEnable();
    m_waiting = true;
    emit waitingChanged();
    bool arrived = false;
    // At most kInitialBackupChecks (10) listings run, one second apart. For example, a copy that
    // shows up on the third listing sets arrived and ends the loop there, with no further sleep. A
    // listing that throws counts as not arrived yet.
    for (int i = 0; i < kInitialBackupChecks && !arrived; ++i) {
        try {
            const QList<CloudFile> files = co_await service->listBackupFiles();
            arrived = !files.isEmpty();
        } catch (const std::exception&) {
            // Not there yet; look again.
        }
        if (!self) {
            co_return;
        }
        if (!arrived) {
            co_await QCoro::sleepFor(std::chrono::seconds(1));
            if (!self) {
                co_return;
            }
        }
    }
    m_waiting = false;
    m_choosing = false;
    emit waitingChanged();
    // typeChosen is emitted whether or not the copy arrived; a timeout only adds the message.
    if (!arrived) {
        UserMessages::instance()->showInfo(
            syncText("Sometimes the initial backup is taking longer than expected to complete, "
                     "please check back later."),
            5000);
    }
    emit typeChosen();
}

void CloudSyncController::restoreBackup() {
    // While backup is off, only the message is shown and the restore flow never starts.
    if (!m_enabled) {
        UserMessages::instance()->showInfo(syncText("Cloud backup is not enabled"));
        return;
    }
    CloudBackup::instance()->restoreFromCloudSyncedFiles();
}
