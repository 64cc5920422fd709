/*
 * Filters every key event of the application against the hot-key table. A match is claimed at
 * ShortcutOverride, acted on once at the window's KeyPress through the triggered signal, and its
 * release is swallowed as well. Registering installs this filter on the application object;
 * unregistering removes it and forgets swallowed keys. m_pressed records each press seen at a
 * window and drops it at the non-repeat release, so a key released unseen stays until
 * clearPressedKeyForBugFix. One instance serves both C++ and QML.
 */
#include "hotkeys/GlobalHotKeys.h"

#include "hotkeys/KeyActions.h"
#include "shell/FeatureToggle.h"
#include "shell/Logger.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QWindow>

GlobalHotKeys* GlobalHotKeys::instance() {
    // Created on the first call only. C++ ownership keeps the QML engine from deleting the shared
    // object it is handed through create.
    static GlobalHotKeys* keys = [] {
        auto* k = new GlobalHotKeys;
        QQmlEngine::setObjectOwnership(k, QQmlEngine::CppOwnership);
        // The four actions answer the keys.
        connect(k, &GlobalHotKeys::triggered, KeyActions::instance(), &KeyActions::run);
        return k;
    }();
    return keys;
}

GlobalHotKeys* GlobalHotKeys::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

void GlobalHotKeys::registerGlobalHotKey() {
    // Returning early when already registered keeps the filter installed once. Without an
    // application object there is nothing to filter, so the flag stays false.
    if (!FeatureToggle::isDesktop() || m_registered || !QCoreApplication::instance()) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    m_registered = true;
    emit registeredChanged();
}

void GlobalHotKeys::unregisterGlobalHotKey() {
    if (!FeatureToggle::isDesktop() || !m_registered) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    m_registered = false;
    // Once the filter is removed it no longer sees releases, so keys held at that moment would
    // otherwise stay in the set for good.
    m_swallowed.clear();
    emit registeredChanged();
}

QStringList GlobalHotKeys::registeredKeys() const {
    QStringList keys;
    if (m_registered) {
        for (const HotKeyTable::HotKey& hotKey : HotKeyTable::hotKeys()) {
            keys << hotKey.text;
        }
    }
    return keys;
}

void GlobalHotKeys::clearPressedKeyForBugFix() {
    if (m_pressed.isEmpty()) {
        return;
    }
    QStringList names;
    for (const int key : std::as_const(m_pressed)) {
        // Codes are shown in hex; for example, Qt::Key_Escape is logged as "0x1000000".
        names << QStringLiteral("0x%1").arg(key, 0, 16);
    }
    names.sort();
    logger.info(QStringLiteral("clear pressed keys"), {{QStringLiteral("keys"), names.join(u',')}});
    m_pressed.clear();
}

std::optional<HotKeyTable::Action> GlobalHotKeys::matchEvent(const QKeyEvent& event) const {
    return HotKeyTable::match({.key = event.key(),
                               .modifiers = event.modifiers(),
                               .nativeVirtualKey = event.nativeVirtualKey(),
                               .apple = FeatureToggle::isApple(),
                               .windows = FeatureToggle::isWindows()});
}

bool GlobalHotKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Claim the combination for the key press that follows, so that no shortcut of a
            // view takes it first.
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && matchEvent(*key)) {
                event->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            // Keys reach the window first and then its items: act once, at the window.
            if (!watched->isWindowType()) {
                return false;
            }
            auto* key = static_cast<QKeyEvent*>(event);
            // Every press reaching a window is recorded, hot key or not.
            m_pressed.insert(key->key());
            const std::optional<HotKeyTable::Action> action = matchEvent(*key);
            if (!action) {
                return false;
            }
            m_swallowed.insert(key->key());
            // Auto-repeated presses of a matched key are still consumed but emit nothing, so
            // holding the combination triggers its action once.
            if (!key->isAutoRepeat()) {
                emit triggered(*action);
            }
            return true;
        }
        case QEvent::KeyRelease: {
            if (!watched->isWindowType()) {
                return false;
            }
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat()) {
                // A repeated release of a swallowed key is consumed but leaves the key in the set,
                // since the real release is still to come.
                return m_swallowed.contains(key->key());
            }
            m_pressed.remove(key->key());
            // remove reports whether the key was present, so only releases whose press went to an
            // action are consumed; others pass on.
            return m_swallowed.remove(key->key());
        }
        default:
            return false;
    }
}
