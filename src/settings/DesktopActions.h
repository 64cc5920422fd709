#pragma once

#include "appinfo/ExternalActions.h"

// The platform's own ways: the system's handler for an address (the browser for web pages), the
// system clipboard and the app's message bar.
class DesktopActions : public ExternalActions {
public:
    bool openUrl(const QUrl& url) override;
    void copyText(const QString& text) override;
    void showMessage(const QString& text, int durationMs) override;

    // Whether the desktop has a handler for links of `scheme` (web and file addresses always
    // do). Opening a link nothing handles would otherwise look like success.
    static bool hasHandler(const QString& scheme);
};
