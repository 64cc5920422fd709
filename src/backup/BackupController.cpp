/*
 * A QML singleton behind the backup entries. Each operation first claims the busy flag through
 * begin, so a request made while another runs is ignored. It then hands the work to
 * DatabaseService or MarkdownExporter, and on completion reports the outcome and calls end. end
 * clears exporting and busy and emits finished. The restoring flag follows DatabaseService's
 * observer. The restore listener reports its own outcomes without touching busy.
 */
#include "backup/BackupController.h"

#include "backup/DatabaseService.h"
#include "backup/MarkdownExporter.h"
#include "backup/RestoreListener.h"
#include "backup/SharedFileInbox.h"
#include "model/GlobalState.h"
#include "shell/Messages.h"
#include "shell/UserMessages.h"

#include <QQmlEngine>

BackupController* BackupController::instance() {
    static BackupController* controller = new BackupController;
    return controller;
}

BackupController* BackupController::create(QQmlEngine*, QJSEngine*) {
    // CppOwnership keeps the QML engine from deleting the shared instance.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

BackupController::BackupController() {
    DatabaseService::instance().setRestoringObserver([this](bool restoring) {
        // Only real changes emit restoringChanged, so repeated reports of the same state stay
        // quiet.
        if (m_restoring != restoring) {
            m_restoring = restoring;
            emit restoringChanged();
        }
    });
}

BackupController::~BackupController() = default;

bool BackupController::begin() {
    if (m_busy) {
        return false;
    }
    m_busy = true;
    emit busyChanged();
    return true;
}

void BackupController::end() {
    // Cleared here because exportMarkdown turns it on only from progress reports.
    setExporting(false);
    m_busy = false;
    emit busyChanged();
    emit finished();
}

void BackupController::setExporting(bool exporting) {
    if (m_exporting != exporting) {
        m_exporting = exporting;
        emit exportingChanged();
    }
}

void BackupController::report(const RestoreOutcome& outcome) {
    // A replaced database and a backup that changed nothing get a notice; a backup shared to
    // itself or a failed restore get an error.
    switch (outcome.kind) {
        case RestoreOutcome::Kind::Replaced:
        case RestoreOutcome::Kind::NotValid:
            UserMessages::instance()->showNotice(outcome.message);
            break;
        case RestoreOutcome::Kind::BackupToSelf:
        case RestoreOutcome::Kind::Failed:
            UserMessages::instance()->showError(outcome.message);
            break;
    }
}

void BackupController::report(const ExportOutcome& outcome) {
    // Only failures are shown; Saved, Shared, Cancelled and Unsupported pass silently.
    if (outcome.kind == ExportOutcome::Kind::Failed) {
        UserMessages::instance()->showError(Messages::t("Export failed") + QStringLiteral(": ") +
                                            outcome.message);
    }
}

void BackupController::exportBackup() {
    if (!begin()) {
        return;
    }
    DatabaseService::instance().exportDatabase(m_platform, [this](ExportOutcome outcome) {
        report(outcome);
        end();
    });
}

void BackupController::importBackup() {
    if (!begin()) {
        return;
    }
    DatabaseService::instance().importDatabase(m_platform, [this](RestoreOutcome outcome) {
        report(outcome);
        end();
    });
}

void BackupController::exportMarkdown() {
    if (!begin()) {
        return;
    }
    MarkdownExporter::exportArchive(
        GlobalState::metaCards(), m_platform, this,
        [this](qsizetype done, qsizetype all) {
            // A progress report that arrives after end is ignored, so it cannot turn exporting
            // back on.
            if (!m_busy) {
                return;
            }
            setExporting(true);
            // The counts are narrowed from qsizetype to int for the QML properties.
            m_exportDone = int(done);
            m_exportTotal = int(all);
            emit exportProgressChanged();
        },
        [this](ExportOutcome outcome) {
            report(outcome);
            end();
        });
}

void BackupController::startRestoreListener() {
    // A second start keeps the listener that is already running.
    if (m_listener) {
        return;
    }
    m_listener = initRestoreListener(SharedFileInbox::instance(), DatabaseService::instance(),
                                     m_platform, [this](RestoreOutcome outcome) {
                                         report(outcome);
                                         // No end() here: the listener never claimed busy through
                                         // begin, but views waiting on finished still hear of it.
                                         emit finished();
                                     });
}

void BackupController::stopRestoreListener() {
    // Destroying the listener stops the restores; calling this when none runs does nothing.
    m_listener.reset();
}

void BackupController::receiveSharedFiles(const QStringList& paths) {
    SharedFileInbox::instance().deliver(paths);
}
