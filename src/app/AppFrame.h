#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <QQuickWindow>

// The state of the application frame that belongs to start-up: on a desktop it listens to the
// window while the frame lives (a restart detaches and attaches again): a resize stores the new
// size; losing the focus removes the hot keys and gaining it registers them again. While the
// frame lives it opens links: the start-up link once per process, then those handed over.
class AppFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit AppFrame(QObject* parent = nullptr);
    ~AppFrame() override;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

    // Frames alive now and frames ever started: lets tests see a rebuild.
    static int liveCount();
    static int startedCount();

signals:
    void windowChanged();
    void windowFocused();
    void windowLostFocus();

private:
    void attach();
    void detach();
    void onResized();
    void onActiveChanged();

    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
};
