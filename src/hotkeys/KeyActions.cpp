/*
 * Carries out the hot-key actions according to the router's current route and controller. Each
 * path that acts ends by clearing the hot keys' record of held keys. Back first closes open
 * pop-ups by walking the item tree of the focused window. The home page's search bar and tabs are
 * reached through signals that the QML side answers. Routes are compared as plain path strings,
 * and one C++-owned instance serves both QML and the triggered signal.
 */
#include "hotkeys/KeyActions.h"

#include "app/Navigation.h"
#include "editor/ContentEditorController.h"
#include "editor/EditedCardController.h"
#include "editor/SuggestionsManager.h"
#include "hotkeys/GlobalHotKeys.h"
#include "model/GlobalState.h"
#include "shell/Logger.h"
#include "shell/Router.h"
#include "shell/UserMessages.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

const QString kHome = QStringLiteral("/");
const QString kEditCard = QStringLiteral("/edit_card");
const QString kCardView = QStringLiteral("/card_view");
const QString kSearch = QStringLiteral("/search");

// Pop-ups are QObject children of the item they are declared in, wherever they show: walk the
// window's items and close those that are open. A pop-up that only its own buttons may close
// (it says so with a true `closedByButtonsOnly`) stays.
int closePopupsUnder(QQuickItem* item) {
    int closed = 0;
    // This item's QObject children are checked first, then child items recursively. The returned
    // count sums over the whole tree, and any nonzero total tells backAction the press was used.
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickPopup") && child->property("visible").toBool() &&
            !child->property("closedByButtonsOnly").toBool()) {
            QMetaObject::invokeMethod(child, "close");
            ++closed;
        }
    }
    const QList<QQuickItem*> items = item->childItems();
    for (QQuickItem* childItem : items) {
        closed += closePopupsUnder(childItem);
    }
    return closed;
}

}  // namespace

KeyActions* KeyActions::instance() {
    static KeyActions* actions = [] {
        auto* a = new KeyActions;
        QQmlEngine::setObjectOwnership(a, QQmlEngine::CppOwnership);
        return a;
    }();
    return actions;
}

KeyActions* KeyActions::create(QQmlEngine*, QJSEngine*) {
    return instance();
}

// Emits only on a real change, so bindings on homeTabIndex are not re-evaluated for equal values.
void KeyActions::setHomeTabIndex(int index) {
    if (m_homeTabIndex != index) {
        m_homeTabIndex = index;
        emit homeTabIndexChanged();
    }
}

void KeyActions::run(HotKeyTable::Action action) {
    switch (action) {
        case HotKeyTable::Action::Back:
            backAction();
            break;
        case HotKeyTable::Action::Search:
            searchAction();
            break;
        case HotKeyTable::Action::Save:
            saveAction();
            break;
        case HotKeyTable::Action::Edit:
            editAction();
            break;
    }
}

int KeyActions::closeOpenPopups(QWindow* window) {
    int closed = 0;
    // backAction passes the focus window, which may be null, in which case every top-level window
    // is searched. Windows that are not Quick windows have no items and are skipped.
    const QWindowList windows = window ? QWindowList{window} : QGuiApplication::topLevelWindows();
    for (QWindow* w : windows) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(w)) {
            closed += closePopupsUnder(quickWindow->contentItem());
        }
    }
    return closed;
}

void KeyActions::done() {
    // Logs and forgets any keys still recorded as held, after each action that did something.
    GlobalHotKeys::instance()->clearPressedKeyForBugFix();
}

void KeyActions::backAction() {
    auto* router = Router::instance();
    const QString route = router->currentRoute();
    // One press closes one thing: what is open over the screen before the screen itself.
    if (closeOpenPopups(QGuiApplication::focusWindow()) > 0) {
        done();
        return;
    }
    // On the home route Back only asks for the search bar to close; the route stays.
    if (route == kHome) {
        emit closeSearchBarRequested();
    } else if (auto* edited = qobject_cast<EditedCardController*>(router->currentController());
               route == kEditCard && edited && edited->contentController() &&
               edited->contentController()->suggestionsManager()->hasPopped()) {
        // Only while the editor's suggestion list is shown does Back close it instead of leaving
        // the editor.
        edited->contentController()->suggestionsManager()->closeSuggestionsOverlay();
    } else {
        UserMessages::instance()->hideMessages();
        router->back();
    }
    done();
}

void KeyActions::searchAction() {
    const QString route = Router::instance()->currentRoute();
    if (route == kHome) {
        // When another tab is showing, the switch to the first tab is requested first. The open
        // request follows kOpenSearchBarDelayMs (100 ms) later, after the switch has been
        // signalled.
        if (m_homeTabIndex != 0) {
            emit showFirstTabRequested();
            QTimer::singleShot(kOpenSearchBarDelayMs, this,
                               [this] { emit openSearchBarRequested(); });
        } else {
            emit openSearchBarRequested();
        }
    } else if (route == kSearch) {
        // Already there: the key brings the typing back to its field.
        emit focusSearchFieldRequested();
    } else if (Router::hasRoute(kSearch)) {
        // Reached only when the router knows a search route. Otherwise the key changes nothing,
        // but done still runs.
        Navigation::instance()->toSearchScreen();
    }
    done();
}

void KeyActions::saveAction() {
    auto* router = Router::instance();
    const QString route = router->currentRoute();
    auto* edited = qobject_cast<EditedCardController*>(router->currentController());
    // Outside the editor nothing happens, not even done, so the held-key record is kept.
    if (route != kEditCard || !edited) {
        return;
    }
    // The log carries the title and the editor's text, or an empty string when the editor has no
    // content controller, before the save runs.
    logger.info([&] { return QStringLiteral("Save hot key pressed. Current Route: ") + route; },
                {{QStringLiteral("title"), edited->title()},
                 {QStringLiteral("content"),
                  edited->contentController() ? edited->contentController()->text() : QString()}});
    edited->saveToDatabaseForUi();
    done();
}

void KeyActions::editAction() {
    auto* router = Router::instance();
    QObject* view = router->currentController();
    if (router->currentRoute() != kCardView || !view) {
        return;
    }
    // The card the view was opened with, while it is stored (a view of a deleted card edits
    // nothing).
    const QString cardId = view->property("cardId").toString();
    if (cardId.isEmpty() || !view->property("found").toBool()) {
        return;
    }
    // The card may be missing from the map. The log then shows an empty title, but navigation
    // still goes ahead with the id.
    const MetaCard* card = GlobalState::metaCardsMap().find(cardId);
    logger.info(QStringLiteral("Jump to edit. current Title: ") + (card ? card->title : QString()),
                {{QStringLiteral("id"), cardId}});
    Navigation::instance()->toEditCardScreen({}, cardId);
    done();
}
