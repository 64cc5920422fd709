import QtQuick
import QtQuick.Controls
import QtTest
import Cardloom

// The hot keys in a real frame: each acts on its route and nowhere else, they go ahead of the
// focused text field, and every other key still types.
TestCase {
    id: testCase
    name: "HotKeys"
    width: 500
    height: 800
    visible: true
    when: windowShown

    Component {
        id: appComponent
        MyApp {
            width: testCase.width
            height: testCase.height
        }
    }

    SignalSpy { id: closeSearch; target: KeyActions; signalName: "closeSearchBarRequested" }
    SignalSpy { id: openSearch; target: KeyActions; signalName: "openSearchBarRequested" }

    function init() {
        Router.backToHome()
        TestData.clearCards()
        closeSearch.clear()
        openSearch.clear()
        HotKeys.registerGlobalHotKey()
    }

    function makeApp() {
        const app = createTemporaryObject(appComponent, testCase)
        return { app: app, stack: findChild(app, "navigationStack") }
    }

    // The editor of a stored card, its body field focused.
    function openEditor(s, title) {
        const id = TestData.addCard(title, "body")
        verify(Navigation.toEditCardScreen([], id))
        tryVerify(() => s.stack.currentItem.objectName === "editCardScreen" && !s.stack.busy)
        const area = s.stack.currentItem.contentEditor.textArea
        area.forceActiveFocus()
        area.cursorPosition = area.length
        return area
    }

    function test_registeredInOrder() {
        makeApp()
        verify(HotKeys.registered)
        compare(HotKeys.registeredKeys, ["Escape", "Meta+K", "Mod+S", "Mod+Shift+E", "Alt+Left",
                                         "Right Meta", "Alt+Enter", "Mod+Enter", "Shift+Enter"])
        HotKeys.unregisterGlobalHotKey()
        compare(HotKeys.registeredKeys, [])
    }

    // Back keys: on home they close what is open, then the search bar; elsewhere the screen.
    function test_backKeys_data() {
        return [
            { tag: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "Alt+Left", key: Qt.Key_Left, modifiers: Qt.AltModifier },
        ]
    }
    function test_backKeys(data) {
        const s = makeApp()
        // Home, with the drawer open: the drawer closes first.
        const drawer = findChild(s.app, "settingsDrawer")
        drawer.open()
        tryCompare(drawer, "opened", true)
        keyClick(data.key, data.modifiers)
        tryCompare(drawer, "visible", false)
        compare(closeSearch.count, 0)
        keyClick(data.key, data.modifiers)
        compare(closeSearch.count, 1)
        compare(Router.depth, 0)

        // Another screen goes back one.
        verify(Router.toNamed("/test_screen", "a", null))
        verify(Router.toNamed("/test_screen", "b", null))
        keyClick(data.key, data.modifiers)
        compare(Router.depth, 1)
        keyClick(data.key, data.modifiers)
        compare(Router.depth, 0)
    }

    function test_escapeInTheEditorClosesSuggestionsFirst() {
        const s = makeApp()
        const area = openEditor(s, "Editor card")
        TestData.addCard("Another card", "")
        // The reference button of the command bar opens the suggestions.
        s.stack.currentItem.content.insertReference()
        const suggestions = s.stack.currentItem.content.suggestions
        tryVerify(() => suggestions.hasPopped)
        keyClick(Qt.Key_Escape)
        verify(!suggestions.hasPopped)
        compare(Router.currentRoute, "/edit_card")
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "depth", 0)
    }

    function test_saveOnlyInTheEditor() {
        const s = makeApp()
        // Home: nothing happens.
        keyClick(Qt.Key_S, Qt.ControlModifier)
        compare(Router.depth, 0)
        // In the editor the card is saved, as the save button does (the editor leaves).
        const area = openEditor(s, "Saved by key")
        keyClick("x")
        verify(area.text.endsWith("x"))
        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(Router, "depth", 0)
        const saved = TestData.cardByTitle("Saved by key").content
        verify(saved.startsWith("body") && saved.endsWith("x"), saved)
    }

    function test_searchKeyOnHome() {
        const s = makeApp()
        const bar = findChild(s.app, "homeSearchBar")
        keyClick(Qt.Key_K, Qt.MetaModifier)
        compare(openSearch.count, 1)
        tryVerify(() => bar.isOpen)
        // Escape closes it again.
        keyClick(Qt.Key_Escape)
        tryVerify(() => !bar.isOpen)
        compare(Router.depth, 0)
        // On another tab the first comes back, and the bar opens 100 ms later.
        KeyActions.homeTabIndex = 1
        keyClick(Qt.Key_K, Qt.MetaModifier)
        compare(openSearch.count, 1)
        tryCompare(openSearch, "count", 2)
        KeyActions.homeTabIndex = 0
        // Elsewhere the search screen opens.
        verify(Router.toNamed("/test_screen", "a", null))
        keyClick(Qt.Key_K, Qt.MetaModifier)
        tryCompare(Router, "currentRoute", "/search")
        compare(openSearch.count, 2)
    }

    // The view of a stored card.
    function openCardView(s, title) {
        const id = TestData.addCard(title, "viewed body")
        verify(Navigation.toCardViewScreen(id))
        tryVerify(() => s.stack.currentItem.objectName === "cardViewScreen" && !s.stack.busy)
        return id
    }

    // Each edit key on a card's view opens the editor for that card; save does nothing there.
    function test_editKeysOnTheCardView_data() {
        return [
            { tag: "control+shift+E", key: Qt.Key_E,
              modifiers: Qt.ControlModifier | Qt.ShiftModifier },
            { tag: "alt+enter", key: Qt.Key_Return, modifiers: Qt.AltModifier },
            { tag: "control+enter", key: Qt.Key_Return, modifiers: Qt.ControlModifier },
            { tag: "shift+enter", key: Qt.Key_Return, modifiers: Qt.ShiftModifier },
        ]
    }
    function test_editKeysOnTheCardView(data) {
        const s = makeApp()
        const id = openCardView(s, "Viewed card")
        keyClick(Qt.Key_S, Qt.ControlModifier)
        compare(Router.currentRoute, "/card_view")
        keyClick(data.key, data.modifiers)
        tryVerify(() => s.stack.currentItem.objectName === "editCardScreen" && !s.stack.busy)
        compare(Router.currentRoute, "/edit_card")
        compare(s.stack.currentItem.controller.cardId, id)
        compare(s.stack.currentItem.controller.title, "Viewed card")
    }

    // Back and search on the card view and on the search screen.
    function test_backAndSearchOnTheCardViewAndSearchScreen() {
        const s = makeApp()
        openCardView(s, "Viewed card")
        keyClick(Qt.Key_K, Qt.MetaModifier)
        tryVerify(() => s.stack.currentItem.objectName === "searchScreen" && !s.stack.busy)
        compare(Router.depth, 2)
        const screen = s.stack.currentItem
        tryVerify(() => screen.searchController.open)
        // On the search screen the key brings the typing back to its field; no second screen.
        forceActiveFocus(testCase)
        keyClick(Qt.Key_K, Qt.MetaModifier)
        compare(Router.depth, 2)
        tryVerify(() => screen.bar.field.activeFocus)
        keyClick("x")
        compare(screen.searchController.query, "x")
        // Back leaves the search screen, then the card view.
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "currentRoute", "/card_view")
        keyClick(Qt.Key_Escape)
        tryCompare(Router, "depth", 0)
    }

    // The listed combinations do not reach the text field; every other key types.
    function test_typingIsNotSwallowed_data() {
        return [
            { tag: "letters", key: Qt.Key_A, modifiers: Qt.NoModifier, typed: "a" },
            { tag: "shifted letter", key: "A", modifiers: Qt.ShiftModifier, typed: "A" },
            { tag: "enter", key: Qt.Key_Return, modifiers: Qt.NoModifier, typed: "\n" },
            { tag: "k with control", key: Qt.Key_K, modifiers: Qt.ControlModifier, typed: "" },
            { tag: "s alone", key: Qt.Key_S, modifiers: Qt.NoModifier, typed: "s" },
            { tag: "e with control", key: Qt.Key_E, modifiers: Qt.ControlModifier, typed: "" },
            { tag: "shift+enter (edit)", key: Qt.Key_Return, modifiers: Qt.ShiftModifier,
              typed: "" },
            { tag: "alt+enter (edit)", key: Qt.Key_Return, modifiers: Qt.AltModifier, typed: "" },
            { tag: "control+enter (edit)", key: Qt.Key_Return, modifiers: Qt.ControlModifier,
              typed: "" },
            { tag: "control+shift+E (edit)", key: Qt.Key_E,
              modifiers: Qt.ControlModifier | Qt.ShiftModifier, typed: "" },
        ]
    }
    function test_typingIsNotSwallowed(data) {
        const s = makeApp()
        const area = openEditor(s, "Typing card")
        const before = area.text
        keyClick(data.key, data.modifiers)
        compare(area.text, before + data.typed)
        // The edit keys do nothing outside a card's view: the editor stays.
        compare(Router.currentRoute, "/edit_card")
        compare(Router.depth, 1)
    }

    // Without the focus the application has no hot keys: the keys reach the views as usual.
    function test_unregisteredKeysPassThrough() {
        const s = makeApp()
        const area = openEditor(s, "Unfocused card")
        HotKeys.unregisterGlobalHotKey()
        const before = area.text.length
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        verify(area.text.length > before)
        HotKeys.registerGlobalHotKey()
        const length = area.text.length
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(area.text.length, length)
    }
}
