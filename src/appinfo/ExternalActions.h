#pragma once

#include <QString>
#include <QUrl>

// What the community helpers and the settings ask of the platform: open an address in the
// browser or the application that handles it, and put a text on the clipboard. The interface
// supplies the real one; tests record the calls.
class ExternalActions {
public:
    virtual ~ExternalActions() = default;
    // False when nothing could open the address.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual void copyText(const QString& text) = 0;
    // A short message to the user, shown for `durationMs`.
    virtual void showMessage(const QString& text, int durationMs) = 0;
};
