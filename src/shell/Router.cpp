/*
 * Keeps one application-wide stack of named screens above the home frame and tells the view what
 * to show through signals. Routes live in a static table filled by registerRoute before anything
 * is pushed; each push looks its name up, may build a controller for that one screen, appends an
 * entry and emits pushRequested. Popping emits popRequested, frees the controller and then hands
 * the result to the callback stored with the entry. The QJSValue overloads only wrap a script
 * function into the same C++ callback path.
 */
#include "shell/Router.h"

#include <QQmlEngine>

namespace {
const QString kHome = QStringLiteral("/");
}

Router* Router::instance() {
    // Built once; C++ ownership keeps a QML engine from deleting the singleton it is handed.
    static Router* router = [] {
        auto* r = new Router;
        QQmlEngine::setObjectOwnership(r, QQmlEngine::CppOwnership);
        return r;
    }();
    return router;
}

// QML and C++ get the same object, so both see one stack.
Router* Router::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

QHash<QString, Router::RouteInfo>& Router::routes() {
    // One table for the process, filled before any push; a second registration under the same name
    // replaces the first.
    static QHash<QString, RouteInfo> table;
    return table;
}

void Router::registerRoute(const QString& name, const QUrl& screen,
                           ControllerFactory makeController) {
    routes().insert(name, RouteInfo{screen, std::move(makeController)});
}

bool Router::hasRoute(const QString& name) {
    return routes().contains(name);
}

QString Router::currentRoute() const {
    // An empty stack means the home frame is showing, reported as "/".
    return m_stack.isEmpty() ? kHome : m_stack.constLast().name;
}

QObject* Router::currentController() const {
    return m_stack.isEmpty() ? nullptr : m_stack.constLast().controller.data();
}

bool Router::toNamed(const QString& name, const QVariant& argument, ResultCallback onResult) {
    return push(name, argument, std::move(onResult), false);
}

bool Router::offAndToNamed(const QString& name, const QVariant& argument, ResultCallback onResult) {
    // On an empty stack there is no top to replace, so this is a plain push and takeLast is never
    // reached with nothing in the list.
    return push(name, argument, std::move(onResult), !m_stack.isEmpty());
}

bool Router::toNamedUnlessCurrent(const QString& name, const QVariant& argument,
                                  ResultCallback onResult) {
    if (currentRoute() == name) {
        return false;
    }
    return toNamed(name, argument, std::move(onResult));
}

bool Router::toNamed(const QString& name, const QVariant& argument, const QJSValue& onResult) {
    return toNamed(name, argument, wrap(onResult));
}

bool Router::offAndToNamed(const QString& name, const QVariant& argument,
                           const QJSValue& onResult) {
    return offAndToNamed(name, argument, wrap(onResult));
}

bool Router::toNamedUnlessCurrent(const QString& name, const QVariant& argument,
                                  const QJSValue& onResult) {
    return toNamedUnlessCurrent(name, argument, wrap(onResult));
}

Router::ResultCallback Router::wrap(const QJSValue& callback) {
    // A non-callable value gives an empty callback, which back() skips.
    if (!callback.isCallable()) {
        return {};
    }
    return [callback](const QVariant& result) mutable {
        // The engine is looked up when the result arrives; without one the script function gets an
        // undefined value.
        QJSEngine* engine = qjsEngine(Router::instance());
        callback.call({engine ? engine->toScriptValue(result) : QJSValue()});
    };
}

bool Router::push(const QString& name, const QVariant& argument, ResultCallback onResult,
                  bool replace) {
    const auto it = routes().constFind(name);
    // An unknown name leaves the stack and the view untouched.
    if (it == routes().constEnd()) {
        qWarning().noquote() << "No route named" << name;
        return false;
    }
    Entry entry{name, argument, nullptr, std::move(onResult)};
    if (it->makeController) {
        entry.controller = it->makeController(argument);
        if (entry.controller) {
            // The controller goes to QML through pushRequested; C++ ownership leaves its deletion
            // to dispose().
            QQmlEngine::setObjectOwnership(entry.controller, QQmlEngine::CppOwnership);
        }
    }
    if (replace) {
        // The replaced screen's result callback is dropped without being called.
        Entry old = m_stack.takeLast();
        dispose(old);
    }
    // Taken before the move, since `entry` is moved into the stack.
    QObject* controller = entry.controller;
    m_stack.append(std::move(entry));
    // Signals come after the stack is updated, so handlers reading depth or currentRoute see the
    // new top.
    emit pushRequested(it->screen, controller, argument, replace);
    emit stackChanged();
    return true;
}

bool Router::back(const QVariant& result) {
    if (m_stack.isEmpty()) {
        return false;
    }
    Entry entry = m_stack.takeLast();
    emit popRequested();
    emit stackChanged();
    // The callback runs last, after the pop is announced, so it may itself push another screen.
    ResultCallback onResult = std::move(entry.onResult);
    dispose(entry);
    if (onResult) {
        onResult(result);
    }
    return true;
}

void Router::backToHome() {
    while (!m_stack.isEmpty()) {
        // Each pop hands an invalid result to its pusher and emits its own popRequested.
        back();
    }
}

void Router::resetForRestart() {
    // Unlike backToHome, no callback runs and the view gets a single popToHomeRequested.
    for (Entry& entry : m_stack) {
        dispose(entry);
    }
    m_stack.clear();
    emit popToHomeRequested();
    emit stackChanged();
}

void Router::dispose(Entry& entry) {
    // The controller is a QPointer, so one already deleted elsewhere reads as null here.
    if (entry.controller) {
        // The screen may still be animating out: let the event loop finish with it first.
        entry.controller->deleteLater();
        entry.controller = nullptr;
    }
}
