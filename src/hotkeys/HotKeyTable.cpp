/*
 * Decides which table entry a reported key press is. It checks the combinations in table order
 * after masking out every modifier but Shift, Control, Alt and Meta. On macOS the Meta role is
 * played by Qt's Control modifier, the same flag as Mod. The lone right Meta key is recognised
 * from the native virtual key whenever Qt reports Key_Meta or Key_Super_L.
 */
#include "hotkeys/HotKeyTable.h"

namespace HotKeyTable {
namespace {

// Key codes of the right Meta key as the window systems report it (X11 keysyms Super_R and
// Meta_R, Windows VK_RWIN, macOS kVK_RightCommand).
constexpr quint32 kX11SuperR = 0xffec;
constexpr quint32 kX11MetaR = 0xffe8;
constexpr quint32 kWindowsRightWin = 0x5c;
constexpr quint32 kMacRightCommand = 0x36;

// On macOS only the native code decides. Elsewhere Key_Super_R suffices, while Key_Meta or
// Key_Super_L count only with the platform's right-hand native code (Windows, otherwise the two
// X11 keysyms).
bool isRightMeta(const KeyPress& press) {
    if (press.apple) {
        return press.nativeVirtualKey == kMacRightCommand;
    }
    if (press.key == Qt::Key_Super_R) {
        return true;
    }
    if (press.key != Qt::Key_Meta && press.key != Qt::Key_Super_L) {
        return false;
    }
    return press.windows
               ? press.nativeVirtualKey == kWindowsRightWin
               : press.nativeVirtualKey == kX11SuperR || press.nativeVirtualKey == kX11MetaR;
}

}  // namespace

const QList<HotKey>& hotKeys() {
    static const QList<HotKey> table{
        {QStringLiteral("Escape"), Action::Back},
        {QStringLiteral("Meta+K"), Action::Search},
        {QStringLiteral("Mod+S"), Action::Save},
        {QStringLiteral("Mod+Shift+E"), Action::Edit},
        {QStringLiteral("Alt+Left"), Action::Back},
        {QStringLiteral("Right Meta"), Action::Edit},
        {QStringLiteral("Alt+Enter"), Action::Edit},
        {QStringLiteral("Mod+Enter"), Action::Edit},
        {QStringLiteral("Shift+Enter"), Action::Edit},
    };
    return table;
}

std::optional<Action> match(const KeyPress& press) {
    // The keypad's flag says where a key is, not which combination it is.
    const Qt::KeyboardModifiers mods = press.modifiers & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
    const Qt::KeyboardModifiers mod = Qt::ControlModifier;
    // On macOS meta equals mod, so Meta+K there is K with the Control flag, the same flags Mod+K
    // would have.
    const Qt::KeyboardModifiers meta = press.apple ? Qt::ControlModifier : Qt::MetaModifier;
    const bool enter = press.key == Qt::Key_Return || press.key == Qt::Key_Enter;

    if (press.key == Qt::Key_Escape && mods == Qt::NoModifier) {
        return Action::Back;
    }
    if (press.key == Qt::Key_K && mods == meta) {
        return Action::Search;
    }
    if (press.key == Qt::Key_S && mods == mod) {
        return Action::Save;
    }
    if (press.key == Qt::Key_E && mods == (mod | Qt::ShiftModifier)) {
        return Action::Edit;
    }
    if (press.key == Qt::Key_Left && mods == Qt::AltModifier) {
        return Action::Back;
    }
    // The key alone: no modifier but the one it sets itself.
    if (isRightMeta(press) && (mods & ~meta) == Qt::NoModifier) {
        // Example: right Meta alone, with only its own flag set, gives Edit. Right Meta with Shift
        // held gives nothing.
        return Action::Edit;
    }
    // Plain Enter, and Enter with two or more modifiers, match no entry.
    if (enter && (mods == Qt::AltModifier || mods == mod || mods == Qt::ShiftModifier)) {
        return Action::Edit;
    }
    return std::nullopt;
}

// Edit leaves the switch and reaches the final return, so every enumerator gets a name.
QString actionName(Action action) {
    switch (action) {
        case Action::Back:
            return QStringLiteral("back");
        case Action::Search:
            return QStringLiteral("search");
        case Action::Save:
            return QStringLiteral("save");
        case Action::Edit:
            break;
    }
    return QStringLiteral("edit");
}

}  // namespace HotKeyTable
