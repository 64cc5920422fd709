#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

// The restartable root: the whole tree of screens sits under one loader that a restart throws
// away and builds anew, while the permanent services (preferences, database, repositories) stay.
class AppRoot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
public:
    static AppRoot* instance();
    static AppRoot* create(QQmlEngine*, QJSEngine*);

    // How many times the tree has been rebuilt; the root's loader rebuilds on each change.
    int generation() const { return m_generation; }

    Q_INVOKABLE void restart();

signals:
    void generationChanged();

private:
    AppRoot() = default;  // one instance, also inside QML (Qt 6.4 prefers a public constructor)

    int m_generation = 0;
};
