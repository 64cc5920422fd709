import QtQuick
import QtQuick.Controls
import Cardloom

// The heat map calendar of the last 1800 days, scrolled to today; it scrolls sideways (drag,
// wheel, scroll bar). A tap on a day shows that day's created and updated counts.
Rectangle {
    id: card
    property StatsController controller
    readonly property alias calendar: calendar
    signal dayTapped(string isoDate)

    implicitHeight: calendar.implicitHeight + scrollBar.height + 24
    radius: Theme.radius
    // Days without activity are grey 800 on the dark theme, the colour of its cards: there the
    // calendar sits on the page's own background, framed by a line.
    color: Theme.dark ? Theme.background : Theme.cardColor
    border.width: Theme.dark ? 1 : 0
    border.color: Theme.dividerColor

    HeatMapCalendar {
        id: calendar
        objectName: "heatMap"
        x: 12
        y: 12
        width: parent.width - 24
        height: implicitHeight
        stats: card.controller
        locale: Language.locale
        scrollX: flick.contentX
        font: S.caption.font
        textColor: S.caption.color
        levelColor: "#4CAF50"
        // Grey 800 on the dark theme, grey 100 on the light one.
        emptyColor: Theme.dark ? "#424242" : "#F5F5F5"
        selectionColor: Theme.textColor
        onDayTapped: (isoDate) => card.dayTapped(isoDate)
    }

    // Scrolling and taps; the calendar paints what is in view.
    Flickable {
        id: flick
        objectName: "heatMapFlick"
        anchors.fill: calendar
        contentWidth: calendar.contentWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            id: scrollBar
            parent: card
            x: calendar.x
            y: calendar.y + calendar.height + 2
            width: calendar.width
            policy: flick.contentWidth > flick.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        // Today in view when the calendar opens or the width changes.
        function showToday() { contentX = Math.max(0, contentWidth - width) }
        onContentWidthChanged: showToday()
        onWidthChanged: showToday()

        Item {
            width: flick.contentWidth
            height: flick.height
            TapHandler {
                onTapped: (eventPoint) => calendar.tap(eventPoint.position.x - flick.contentX,
                                                       eventPoint.position.y)
            }
        }
    }
}
