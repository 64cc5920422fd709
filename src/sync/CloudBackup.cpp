/*
 * A process-wide QML singleton that passes a SyncService's status and flags on to the views.
 * attach changes which service it follows and rewires the change signals. Each getter and action
 * falls back to an inert value when no service is attached, and the QPointer makes a destroyed
 * service read as none.
 */
#include "sync/CloudBackup.h"

#include "sync/SyncService.h"

#include <QQmlEngine>

CloudBackup* CloudBackup::instance() {
    // Created once, on first use, and marked as owned by C++ so that no QML engine deletes it,
    // since create hands the same object to every engine.
    static CloudBackup* backup = [] {
        auto* b = new CloudBackup;
        QQmlEngine::setObjectOwnership(b, QQmlEngine::CppOwnership);
        return b;
    }();
    return backup;
}

CloudBackup* CloudBackup::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void CloudBackup::attach(SyncService* service) {
    // The old service's connections to this object are removed first, so its signals no longer
    // reach the views.
    if (m_service) {
        disconnect(m_service, nullptr, this, nullptr);
    }
    m_service = service;
    if (service) {
        connect(service, &SyncService::syncStatusChanged, this, &CloudBackup::statusChanged);
        connect(service, &SyncService::newerSyncedFileChanged, this,
                &CloudBackup::newerSyncedFileChanged);
    }
    // All three signals are emitted in every case, so the views read each property again after the
    // switch, including a switch to no service.
    emit statusChanged();
    emit newerSyncedFileChanged();
    emit enabledChanged();
}

QString CloudBackup::status() const {
    return syncStatusName(m_service ? m_service->syncStatus() : SyncStatus::unset);
}

bool CloudBackup::newerSyncedFile() const {
    return m_service && m_service->newerSyncedFile();
}

bool CloudBackup::enabled() const {
    return m_service && m_service->isSyncEnable();
}

void CloudBackup::start() {
    if (m_service) {
        m_service->init();
    }
}

void CloudBackup::restoreFromCloudSyncedFiles() {
    if (m_service) {
        emit restoreRequested();
    }
}
