/*
 * Ties the lifetime of each AppFrame to services shared by the whole process: the constructor
 * counts the frame and tells LinkHandler and GlobalHotKeys, and the destructor undoes this.
 * setWindow switches the window the frame listens to, detaching the old connections before
 * attaching the new ones. On a desktop the window's size and focus changes then drive logging, the
 * saving of the size, and the registering or removing of the hot keys.
 */
#include "app/AppFrame.h"

#include "hotkeys/GlobalHotKeys.h"
#include "link/LinkHandler.h"
#include "shell/FeatureToggle.h"
#include "shell/LocalConfigService.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"

#include <QDebug>
#include <QQuickWindow>

namespace {
// g_live counts frames alive now and g_started every frame ever constructed; only the constructor
// and destructor change them.
int g_live = 0;
int g_started = 0;
}  // namespace

AppFrame::AppFrame(QObject* parent) : QObject(parent) {
    ++g_live;
    ++g_started;
    LinkHandler::instance()->frameStarted();
    GlobalHotKeys::instance()->registerGlobalHotKey();
}

AppFrame::~AppFrame() {
    detach();
    LinkHandler::instance()->frameStopped();
    --g_live;
    // Without a frame the keys have nothing to act on.
    if (g_live == 0) {
        GlobalHotKeys::instance()->unregisterGlobalHotKey();
    }
}

int AppFrame::liveCount() {
    return g_live;
}

int AppFrame::startedCount() {
    return g_started;
}

void AppFrame::setWindow(QQuickWindow* window) {
    // Setting the same window again neither reconnects nor emits windowChanged.
    if (m_window == window) {
        return;
    }
    detach();
    m_window = window;
    attach();
    emit windowChanged();
}

void AppFrame::attach() {
    // With no window, or off the desktop, no connection is made, so onResized and onActiveChanged
    // never run.
    if (!m_window || !FeatureToggle::isDesktop()) {
        return;
    }
    m_connections << connect(m_window, &QWindow::widthChanged, this, &AppFrame::onResized)
                  << connect(m_window, &QWindow::heightChanged, this, &AppFrame::onResized)
                  << connect(m_window, &QWindow::activeChanged, this, &AppFrame::onActiveChanged);
}

void AppFrame::detach() {
    // std::as_const keeps the range loop from detaching the implicitly shared list.
    for (const auto& c : std::as_const(m_connections)) {
        disconnect(c);
    }
    m_connections.clear();
}

void AppFrame::onResized() {
    const QSizeF size = m_window->size();
    qInfo().noquote() << QStringLiteral("Window size: Size(%1, %2)")
                             .arg(size.width(), 0, 'f', 1)
                             .arg(size.height(), 0, 'f', 1);
    auto& registry = ServiceRegistry::instance();
    // Without a PreferenceStore in the registry the size is only logged, not saved.
    if (registry.has<PreferenceStore>()) {
        LocalConfigService(*registry.find<PreferenceStore>()).writeWindowSize(size);
    }
}

void AppFrame::onActiveChanged() {
    if (m_window->isActive()) {
        qInfo().noquote() << "Window focused";
        GlobalHotKeys::instance()->registerGlobalHotKey();
        emit windowFocused();
    } else {
        qInfo().noquote() << "Window lost focus";
        GlobalHotKeys::instance()->unregisterGlobalHotKey();
        emit windowLostFocus();
    }
}
