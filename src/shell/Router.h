#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <functional>

class QQmlEngine;
class QJSEngine;

// The one navigation stack of the application. Its bottom is "/" (the home frame); every other
// screen is a named route pushed with one argument value. A route may create a screen controller
// for each pushed instance; the controller lives exactly as long as its screen is on the stack.
// A push returns, through its callback, what the screen hands back when it is popped.
//
// The view side (a StackView in the application frame) follows the signals.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
public:
    using ControllerFactory = std::function<QObject*(const QVariant& argument)>;
    using ResultCallback = std::function<void(const QVariant& result)>;

    static Router* instance();
    static Router* create(QQmlEngine*, QJSEngine*);

    // Declares a route: the screen's QML file and, optionally, how to make its controller.
    static void registerRoute(const QString& name, const QUrl& screen,
                              ControllerFactory makeController = {});
    static bool hasRoute(const QString& name);
    Q_INVOKABLE bool routeExists(const QString& name) const { return hasRoute(name); }

    int depth() const { return static_cast<int>(m_stack.size()); }
    QString currentRoute() const;
    QObject* currentController() const;

    // Pushes `name`; `onResult` gets what the screen returns when popped (invalid if none).
    bool toNamed(const QString& name, const QVariant& argument = {}, ResultCallback onResult = {});
    // Pops the current screen and pushes `name` in its place.
    bool offAndToNamed(const QString& name, const QVariant& argument = {},
                       ResultCallback onResult = {});
    // Pushes `name` unless it is already the current route.
    bool toNamedUnlessCurrent(const QString& name, const QVariant& argument = {},
                              ResultCallback onResult = {});

    Q_INVOKABLE bool toNamed(const QString& name, const QVariant& argument,
                             const QJSValue& onResult);
    Q_INVOKABLE bool offAndToNamed(const QString& name, const QVariant& argument,
                                   const QJSValue& onResult);
    Q_INVOKABLE bool toNamedUnlessCurrent(const QString& name, const QVariant& argument,
                                          const QJSValue& onResult);
    // Pops the current screen (never the home frame), handing `result` to whoever pushed it.
    Q_INVOKABLE bool back(const QVariant& result = {});
    // Pops everything above the home frame.
    Q_INVOKABLE void backToHome();

    // Drops the whole stack above home without callbacks (the root is being rebuilt).
    Q_INVOKABLE void resetForRestart();

signals:
    void stackChanged();
    // For the view: push `screen` (replacing the top when `replace`) with these properties.
    void pushRequested(const QUrl& screen, QObject* controller, const QVariant& argument,
                       bool replace);
    void popRequested();
    void popToHomeRequested();

private:
    Router() = default;

    struct Entry {
        QString name;
        QVariant argument;
        QPointer<QObject> controller;
        ResultCallback onResult;
    };
    struct RouteInfo {
        QUrl screen;
        ControllerFactory makeController;
    };
    static QHash<QString, RouteInfo>& routes();

    bool push(const QString& name, const QVariant& argument, ResultCallback onResult, bool replace);
    ResultCallback wrap(const QJSValue& callback);
    static void dispose(Entry& entry);

    QList<Entry> m_stack;  // above the home frame
};
