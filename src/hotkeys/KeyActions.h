#pragma once

#include "hotkeys/HotKeyTable.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QJSEngine;
class QQmlEngine;
class QWindow;

// The four actions of the hot keys, each decided by the current route. The home page and the
// home frame answer the requests this object signals (the search bar, the first tab).
//
// In QML it is the singleton `KeyActions`.
class KeyActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The tab the home frame shows; the frame keeps it up to date.
    Q_PROPERTY(int homeTabIndex READ homeTabIndex WRITE setHomeTabIndex NOTIFY homeTabIndexChanged)
public:
    static constexpr int kOpenSearchBarDelayMs = 100;

    static KeyActions* instance();
    static KeyActions* create(QQmlEngine*, QJSEngine*);

    int homeTabIndex() const { return m_homeTabIndex; }
    void setHomeTabIndex(int index);

    // Back: the open pop-up (a drawer, dialog or menu) closes first. Then on "/" the search bar
    // closes; in the editor an open suggestion list closes; elsewhere the messages go and the
    // screen goes back one.
    Q_INVOKABLE void backAction();
    // Search: on "/" the first tab with its search bar (100 ms after switching tabs); on the
    // search screen its field; elsewhere the search screen, where the application has one.
    Q_INVOKABLE void searchAction();
    // Save: only in the editor, as its save command does.
    Q_INVOKABLE void saveAction();
    // Edit: only on a card's view, the editor for that card.
    Q_INVOKABLE void editAction();

    void run(HotKeyTable::Action action);

    // Closes the open pop-ups of `window` (every window when none). Returns how many.
    static int closeOpenPopups(QWindow* window = nullptr);

signals:
    void homeTabIndexChanged();
    void closeSearchBarRequested();
    void openSearchBarRequested();
    void showFirstTabRequested();
    void focusSearchFieldRequested();

private:
    KeyActions() = default;
    void done();

    int m_homeTabIndex = 0;
};
