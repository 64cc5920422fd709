#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>

class ExternalActions;

// The consent prompt of the consent mode (FeatureToggle::improvedChinesePrivacy): after the
// first frame of the window it is given, once per process, it asks for the prompt when the
// user has not agreed yet (no text under "privacy_approve10"). Agreeing stores "1" there;
// declining quits the application the way closing its window does.
class ConsentController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    static constexpr const char* kApprovedKey = "privacy_approve10";
    // Between a tap on a link of the prompt and its page opening.
    static constexpr int kLinkDelayMs = 100;

    explicit ConsentController(QObject* parent = nullptr);
    ~ConsentController() override;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

    // Whether the prompt is due: the consent mode is on and the user has not agreed.
    static bool isConsentNeeded();

    // Stores the consent and closes the prompt.
    Q_INVOKABLE void agree();
    // Closes the application (drafts and preferences written first).
    Q_INVOKABLE void disagree();
    // The user agreement or privacy policy page, opened shortly after the tap.
    Q_INVOKABLE void openUserAgreement();
    Q_INVOKABLE void openPrivacy();

    // Where the pages open (the desktop's, unless a test sets another).
    void setExternalActions(std::shared_ptr<ExternalActions> actions);
    // What declining does instead of quitting (none: quit).
    static void setQuitHandlerForTesting(std::function<void()> handler);
    // Lets the next frame check again, as in a new process.
    static void resetForTesting();

signals:
    void windowChanged();
    void showRequested();
    void closeRequested();

private:
    void onFrame();
    void openLater(const QUrl& url);

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    std::shared_ptr<ExternalActions> m_external;
};
