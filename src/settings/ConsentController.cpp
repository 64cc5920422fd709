#include "settings/ConsentController.h"

#include "settings/DesktopActions.h"
#include "settings/LegalPages.h"
#include "shell/FeatureToggle.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The check runs once per process, however often the frame is built again.
bool& checked() {
    static bool value = false;
    return value;
}

std::function<void()>& quitHandler() {
    static std::function<void()> handler;
    return handler;
}

PreferenceStore* store() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<PreferenceStore>() ? registry.find<PreferenceStore>().get() : nullptr;
}

}  // namespace

ConsentController::ConsentController(QObject* parent)
    : QObject(parent), m_external(std::make_shared<DesktopActions>()) {}

ConsentController::~ConsentController() = default;

void ConsentController::setWindow(QQuickWindow* window) {
    if (m_window == window) {
        return;
    }
    disconnect(m_frame);
    m_window = window;
    if (m_window && !checked()) {
        // The frame may be swapped on the render thread: the check runs on this one.
        m_frame = connect(m_window, &QQuickWindow::frameSwapped, this, &ConsentController::onFrame,
                          Qt::QueuedConnection);
    }
    emit windowChanged();
}

void ConsentController::onFrame() {
    disconnect(m_frame);
    if (checked()) {
        return;
    }
    checked() = true;
    if (isConsentNeeded()) {
        emit showRequested();
    }
}

bool ConsentController::isConsentNeeded() {
    if (!FeatureToggle::improvedChinesePrivacy()) {
        return false;
    }
    const PreferenceStore* preferences = store();
    if (!preferences) {
        return true;
    }
    // Anything but text (a value of another type) counts as no consent.
    const QVariant value = preferences->value(QLatin1String(kApprovedKey));
    return value.typeId() != QMetaType::QString || value.toString().isEmpty();
}

void ConsentController::agree() {
    if (PreferenceStore* preferences = store()) {
        preferences->setValue(QLatin1String(kApprovedKey), QStringLiteral("1"));
    }
    emit closeRequested();
}

void ConsentController::disagree() {
    if (quitHandler()) {
        quitHandler()();
        return;
    }
    // The same way out as closing the window: drafts are written on aboutToQuit and the
    // preference file after the event loop ends.
    QCoreApplication::quit();
}

void ConsentController::openUserAgreement() {
    openLater(LegalPages::userAgreement());
}

void ConsentController::openPrivacy() {
    openLater(LegalPages::privacy());
}

void ConsentController::openLater(const QUrl& url) {
    const std::shared_ptr<ExternalActions> external = m_external;
    QTimer::singleShot(kLinkDelayMs, this, [external, url] { external->openUrl(url); });
}

void ConsentController::setExternalActions(std::shared_ptr<ExternalActions> actions) {
    m_external = std::move(actions);
}

void ConsentController::setQuitHandlerForTesting(std::function<void()> handler) {
    quitHandler() = std::move(handler);
}

void ConsentController::resetForTesting() {
    checked() = false;
}
