#pragma once

#include <QtCore/qnamespace.h>
#include <QList>
#include <QString>

#include <optional>

// The application-wide key combinations, in the order they are registered. "Mod" is Command on
// macOS and Control elsewhere; "Meta" is Command on macOS and the Windows (Super) key elsewhere.
// (Qt reports Command as the Control modifier on macOS, so Mod is always Qt::ControlModifier.)
namespace HotKeyTable {

enum class Action { Back, Search, Save, Edit };

struct HotKey {
    QString text;  // as the user reads it, e.g. "Mod+Shift+E"
    Action action;
};

// The nine combinations, in order: Escape, Meta+K, Mod+S, Mod+Shift+E, Alt+Left, the right Meta
// key alone, Alt+Enter, Mod+Enter, Shift+Enter.
const QList<HotKey>& hotKeys();

// What a pressed key is, as the window system reports it.
struct KeyPress {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    quint32 nativeVirtualKey = 0;
    bool apple = false;  // macOS: Command arrives as Qt::ControlModifier
    bool windows = false;
};

// The entry of the table a key press is, if any.
std::optional<Action> match(const KeyPress& press);

QString actionName(Action action);

}  // namespace HotKeyTable
