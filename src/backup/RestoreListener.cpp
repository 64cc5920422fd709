/*
 * Connects the shared-file inbox to database restores. Each list of paths the inbox emits reaches
 * received(), which restores from the first path. Failures of the share stream are only logged.
 * initRestoreListener builds the listener and, when the program started with shared files, queues
 * them on a zero-delay timer, so they are restored on a later pass of the event loop, after the
 * caller holds the listener.
 */
#include "backup/RestoreListener.h"

#include "backup/DatabaseService.h"
#include "backup/SharedFileInbox.h"
#include "shell/Logger.h"

#include <QTimer>

RestoreListener::RestoreListener(SharedFileInbox& inbox, DatabaseService& service,
                                 FilePlatform& platform, Report report)
    : m_service(service), m_platform(platform), m_report(std::move(report)) {
    connect(&inbox, &SharedFileInbox::filesShared, this, &RestoreListener::received);
    connect(&inbox, &SharedFileInbox::failed, this, [](const QString& error) {
        logger.error([&] { return QStringLiteral("Shared files stream: ") + error; });
    });
}

void RestoreListener::received(const QStringList& paths) {
    logger.info([&] { return QStringLiteral("Shared:") + paths.join(QLatin1Char(',')); });
    // An empty list is logged but restores nothing.
    if (paths.isEmpty()) {
        return;
    }
    m_service.restoreFromFile(paths.first(), m_platform, m_report);
}

std::unique_ptr<RestoreListener> initRestoreListener(SharedFileInbox& inbox,
                                                     DatabaseService& service,
                                                     FilePlatform& platform,
                                                     RestoreListener::Report report) {
    auto listener = std::make_unique<RestoreListener>(inbox, service, platform, std::move(report));
    const QStringList initial = inbox.takeInitialFiles();
    if (!initial.isEmpty()) {
        // Handled like a later share, once the caller holds the listener.
        RestoreListener* target = listener.get();
        // The listener is the timer's context object, so if it is destroyed before the event loop
        // runs, the queued restore is dropped.
        QTimer::singleShot(0, target, [target, initial] { target->received(initial); });
    }
    return listener;
}
