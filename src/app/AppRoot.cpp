/*
 * A single AppRoot shared by C++ and QML; restart increases the generation and signals it.
 */
#include "app/AppRoot.h"

#include <QQmlEngine>

AppRoot* AppRoot::instance() {
    // Created on the first call; C++ ownership keeps the QML engine from deleting it.
    static AppRoot* root = [] {
        auto* r = new AppRoot;
        QQmlEngine::setObjectOwnership(r, QQmlEngine::CppOwnership);
        return r;
    }();
    return root;
}

AppRoot* AppRoot::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void AppRoot::restart() {
    ++m_generation;
    emit generationChanged();
}
