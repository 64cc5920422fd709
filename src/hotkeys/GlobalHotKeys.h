#pragma once

#include "hotkeys/HotKeyTable.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QStringList>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;

// The application's hot keys on desktops. Registered, they reach their action ahead of every
// view, the focused text field and its shortcuts included: an event filter on the application
// sees each key before the window hands it on. The application frame registers them when it
// starts and whenever the window gains the focus, and removes them when the window loses it,
// so they act only while the application is in front. Every other key passes untouched.
//
// In QML it is the singleton `HotKeys`.
class GlobalHotKeys : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HotKeys)
    QML_SINGLETON
    Q_PROPERTY(bool registered READ isRegistered NOTIFY registeredChanged)
    Q_PROPERTY(QStringList registeredKeys READ registeredKeys NOTIFY registeredChanged)
public:
    static GlobalHotKeys* instance();
    static GlobalHotKeys* create(QQmlEngine*, QJSEngine*);

    // On desktops: the nine combinations, in the table's order. Elsewhere nothing.
    Q_INVOKABLE void registerGlobalHotKey();
    // On desktops: removes every hot key of the application.
    Q_INVOKABLE void unregisterGlobalHotKey();

    bool isRegistered() const { return m_registered; }
    QStringList registeredKeys() const;

    // The keys held down now, as the window reported them.
    QList<int> pressedKeys() const { return m_pressed.values(); }
    // When keys are recorded as held down, logs them and forgets them (a key released while
    // the window was not looking stays recorded otherwise).
    Q_INVOKABLE void clearPressedKeyForBugFix();

signals:
    void registeredChanged();
    // A hot key was pressed; the actions run in KeyActions.
    void triggered(HotKeyTable::Action action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalHotKeys() = default;
    std::optional<HotKeyTable::Action> matchEvent(const QKeyEvent& event) const;

    bool m_registered = false;
    QSet<int> m_pressed;
    QSet<int> m_swallowed;  // keys whose press went to an action: their release goes too
};
