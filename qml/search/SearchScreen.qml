import QtQuick
import QtQuick.Controls
import Cardloom

// The search screen ("/search"): the search bar alone, with a back arrow and a controller of its
// own. Shortly after it shows, the bar opens with the query it was given, if any.
Page {
    id: screen
    objectName: "searchScreen"
    property var controller   // the route makes none
    property var argument     // the initial query
    readonly property alias searchController: searchController
    readonly property alias bar: bar

    background: Rectangle { color: Theme.background }

    SearchBarController {
        id: searchController
    }

    SearchBar {
        id: bar
        anchors.fill: parent
        controller: searchController
        showBack: true
    }

    // The search hot key on this screen: back to typing the query.
    Connections {
        target: KeyActions
        function onFocusSearchFieldRequested() {
            searchController.open = true
            bar.focusField()
        }
    }

    Timer {
        interval: 100
        running: true
        onTriggered: {
            searchController.open = true
            bar.focusField()
            const query = screen.argument === undefined || screen.argument === null
                              ? "" : String(screen.argument)
            if (query.trim() !== "")
                searchController.query = query
        }
    }
}
