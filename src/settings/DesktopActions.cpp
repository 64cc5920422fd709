/*
 * Carries out ExternalActions on the desktop. Links go to the system's handler once a handler is
 * known to exist, text goes to the system clipboard, and messages go to the app's message bar.
 */
#include "settings/DesktopActions.h"

#include "shell/FeatureToggle.h"
#include "shell/UserMessages.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

bool DesktopActions::hasHandler(const QString& scheme) {
    static const QStringList always{QStringLiteral("http"), QStringLiteral("https"),
                                    QStringLiteral("file"), QStringLiteral("mailto")};
    // Off Linux every scheme counts as handled; on Linux the desktop's default handler is asked
    // for.
    if (always.contains(scheme) || FeatureToggle::platform() != FeatureToggle::Platform::Linux) {
        return true;
    }
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + scheme});
    // Waits at most two seconds. A query that takes longer is killed and counts as no handler.
    if (!query.waitForFinished(2000)) {
        query.kill();
        return false;
    }
    // A handler exists only when xdg-mime succeeds and prints a non-blank name.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopActions::openUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty() || !hasHandler(url.scheme())) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void DesktopActions::copyText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

void DesktopActions::showMessage(const QString& text, int durationMs) {
    UserMessages::instance()->showInfo(text, durationMs);
}
