import QtQuick
import Cardloom

// A vertically scrolling grid of tiles: one column on narrow windows (a plain list), a staggered
// grid of two or three columns on wider ones, each tile as tall as its content and placed in the
// column that ends highest. Only the tiles near the viewport have a delegate, so it stays smooth
// with a hundred thousand rows. Delegates get the row like ListView delegates do (required
// properties named after roles, `index` and `model`, or the same names from the context) and the
// column width as their width; their height is their implicitHeight.
Flickable {
    id: root

    property alias model: engine.model
    property alias delegate: engine.delegate
    // Columns follow the window width; a change of the count rebuilds every tile.
    property int columns: engine.columnsForWidth(Window.width > 0 ? Window.width : width)
    // Outer margin around the tiles, and extra room above and below them (for example for a
    // floating search bar over the top of the list).
    property real margin: 0
    property real topInset: 0
    property real bottomInset: 0
    property alias spacing: engine.rowSpacing
    property alias columnSpacing: engine.columnSpacing
    property alias cacheBuffer: engine.cacheBuffer
    property alias reuseItems: engine.reuseItems
    readonly property alias count: engine.count
    readonly property alias columnWidth: engine.columnWidth

    function positionViewAtBeginning() {
        cancelFlick()
        contentY = 0
        engine.forceLayout()
    }

    // Scrolls so that the tile `index` is at the top of the grid's content area (or as near as
    // the end of the content allows).
    function positionViewAtIndex(index) {
        if (index < 0 || index >= count)
            return
        cancelFlick()
        // Tiles that come into view get their real heights, which can move the tile again, and the
        // extent below is an estimate: repeat until it settles.
        for (let i = 0; i < 8; ++i) {
            const wanted = Math.max(0, Math.round(engine.positionOfIndex(index) - engine.topPadding))
            if (Math.abs(contentY - wanted) < 0.5)
                break
            const before = contentY
            contentY = wanted
            engine.forceLayout()
            const end = Math.max(0, Math.floor(contentHeight - height))
            if (contentY > end) {
                contentY = end
                engine.forceLayout()
            }
            if (Math.abs(contentY - before) < 0.5)
                break  // as near as the end of the content allows
        }
    }

    function positionViewAtEnd() {
        cancelFlick()
        for (let i = 0; i < 16; ++i) {
            const end = Math.max(0, contentHeight - height)
            if (Math.abs(contentY - end) < 0.5 && engine.indexAtOrBelow(end + height) >= count)
                break
            contentY = Math.floor(end)
            engine.forceLayout()
        }
    }

    function itemAtIndex(index) {
        return engine.itemAtIndex(index)
    }

    // The lowest index whose tile starts at or below the content position `y`.
    function indexAt(y) {
        return engine.indexAtOrBelow(y)
    }

    function forceLayout() {
        engine.forceLayout()
    }

    // Keys scroll the grid while it has the focus: the arrows by a line, Page Up and Page Down
    // by a screen (less a line, which stays in view), Home and End to the start and the end.
    readonly property real lineStep: 48
    function scrollBy(delta) {
        cancelFlick()
        const end = Math.max(0, Math.floor(contentHeight - height))
        contentY = Math.max(0, Math.min(end, Math.round(contentY + delta)))
        engine.forceLayout()
    }
    Keys.onPressed: event => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        const page = Math.max(lineStep, height - lineStep)
        switch (event.key) {
        case Qt.Key_Down: scrollBy(lineStep); break
        case Qt.Key_Up: scrollBy(-lineStep); break
        case Qt.Key_PageDown: scrollBy(page); break
        case Qt.Key_PageUp: scrollBy(-page); break
        case Qt.Key_Home: positionViewAtBeginning(); break
        case Qt.Key_End: positionViewAtEnd(); break
        default: return
        }
        event.accepted = true
    }

    contentWidth: width
    contentHeight: engine.height
    flickableDirection: Flickable.VerticalFlick

    onContentHeightChanged: {
        const end = Math.max(0, contentHeight - height)
        if (!moving && contentY > end)
            contentY = Math.floor(end)
    }

    MasonryView {
        id: engine
        width: root.width
        columns: root.columns
        leftPadding: root.margin
        rightPadding: root.margin
        topPadding: root.margin + root.topInset
        bottomPadding: root.margin + root.bottomInset
        viewportY: root.contentY
        viewportHeight: root.height
        onContentYCorrection: delta => {
            const end = Math.max(0, root.contentHeight - root.height)
            root.contentY = Math.max(0, Math.min(Math.floor(end), Math.round(root.contentY + delta)))
        }
    }
}
