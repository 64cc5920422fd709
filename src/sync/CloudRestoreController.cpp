/*
 * Backs the restore screen. loadFiles lists the copies in the cloud through the process-wide
 * service and marks whether each is newer than the latest upload; restoreFile restores the chosen
 * one. Both coroutines are started and not awaited, and a QPointer to this object is checked after
 * every await, since the controller may be destroyed while they wait. m_loading and m_restoring
 * keep a second call from starting while one runs.
 */
#include "sync/CloudRestoreController.h"

#include "sync/CloudBackup.h"
#include "sync/SyncException.h"
#include "sync/SyncService.h"

#include <QPointer>

CloudRestoreController::CloudRestoreController(QObject* parent) : QObject(parent) {}

QString CloudRestoreController::timeText(const CloudFile& file) {
    // A storage that gives no time shows an empty text.
    return file.modifiedAt ? file.modifiedAt->toString(QStringLiteral("yy-MM-dd HH:mm:ss"))
                           : QString();
}

QVariantList CloudRestoreController::files() const {
    QVariantList list;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        list.append(QVariantMap{{QStringLiteral("name"), m_files[i].name},
                                {QStringLiteral("time"), timeText(m_files[i])},
                                {QStringLiteral("newer"), m_newer.value(i)}});
    }
    return list;
}

void CloudRestoreController::load() {
    // The task is started and not awaited: it runs up to its first await and finishes later.
    loadFiles();
}

QCoro::Task<void> CloudRestoreController::loadFiles() {
    SyncService* service = CloudBackup::instance()->service();
    // Returns without any signal when no service is attached or a listing is already running.
    if (!service || m_loading) {
        co_return;
    }
    QPointer<CloudRestoreController> self(this);
    m_loading = true;
    m_error.clear();
    // Emitted before the awaits, so the view shows the loading state with any earlier error
    // cleared.
    emit filesChanged();
    QList<CloudFile> files;
    QString error;
    try {
        // A service whose start failed (the server was away) connects now, if it can.
        co_await service->init();
        if (!self) {
            co_return;
        }
        files = co_await service->listBackupFiles();
    } catch (const SyncException& e) {
        error = e.text();
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Checked again because the catch paths also reach this point after a suspension.
    if (!self) {
        co_return;
    }
    m_loading = false;
    // After a failure `files` is empty, so the previous list is replaced by an empty one.
    m_files = files;
    m_newer.clear();
    for (const CloudFile& file : files) {
        m_newer.append(service->isNewerThanLatestUpload(file));
    }
    if (!error.isEmpty()) {
        // The shown error is the start-failure text, a colon, then the detail of the exception.
        m_error = syncText(SyncService::kStartFailedMessage) + QStringLiteral(": ") + error;
    }
    emit filesChanged();
}

void CloudRestoreController::restore(int index) {
    // An index out of range, or a restore already running, is ignored.
    if (index < 0 || index >= m_files.size() || m_restoring) {
        return;
    }
    restoreFile(m_files.at(index));
}

QCoro::Task<void> CloudRestoreController::restoreFile(CloudFile file) {
    SyncService* service = CloudBackup::instance()->service();
    if (!service) {
        co_return;
    }
    QPointer<CloudRestoreController> self(this);
    m_restoring = true;
    emit restoringChanged();
    // The service shows its own message when the restore fails.
    const bool success = co_await service->restoreBackupFile(file);
    // Once the await resumes the object may be gone, so the flags and signals are touched only
    // after this check.
    if (!self) {
        co_return;
    }
    m_restoring = false;
    emit restoringChanged();
    // finished carries whether the restore succeeded.
    emit finished(success);
}
