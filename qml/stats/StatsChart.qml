import QtQuick
import QtCharts
import Cardloom

// One statistics chart: the growth line (`growth`) or the columns of the selected interval, over
// an x range that zooms (pinch, mouse wheel) and pans (drag) and never beyond the data. A tap
// puts the trackball on the nearest point: a vertical line and "date : value suffix". No grid,
// axis lines or ticks; labels in the small text style, on whole calendar units.
Item {
    id: root
    property StatsController controller
    property bool growth: false
    property string suffix: ""           // after the value in the trackball
    property string locale: Language.locale
    property color lineColor: "#66BB6A"  // green 400
    property color fillColor: "#81C784"  // green 300
    property color backgroundColor: Theme.cardColor
    property var trackedPoint: null      // {x, y, date, value}
    readonly property alias viewport: viewport
    readonly property alias chart: chart
    readonly property alias series: area

    implicitHeight: 260

    ChartViewport {
        id: viewport
        onChanged: root.relabel()
    }

    // Fills the series and opens at the interval's starting range.
    function reload() {
        if (!controller)
            return
        if (growth)
            controller.fillGrowth(line)
        else
            controller.fillCreated(line)
        const range = growth ? controller.growthRange() : controller.createdRange()
        trackedPoint = null
        viewport.reset(range.lower, range.upper, range.visibleMin, range.minSpan)
        relabel()
    }

    function relabel() {
        if (!controller || chart.plotArea.width <= 0)
            return
        const maxLabels = Math.max(2, Math.floor(chart.plotArea.width / 84))
        if (growth) {
            controller.labelGrowthXAxis(xAxis, viewport.min, viewport.max, maxLabels, locale)
            yAxis.max = controller.labelGrowthYAxis(yAxis, viewport.min, viewport.max, locale)
        } else {
            controller.labelCreatedXAxis(xAxis, viewport.min, viewport.max, maxLabels, locale)
            yAxis.max = controller.labelCreatedYAxis(yAxis, viewport.min, viewport.max, locale)
        }
    }

    // The trackball on the point nearest to a position in the chart.
    function trackAt(px) {
        const plot = chart.plotArea
        if (!controller || plot.width <= 0)
            return
        const x = viewport.min + (px - plot.x) / plot.width * (viewport.max - viewport.min)
        const p = growth ? controller.growthPointNear(x, locale)
                         : controller.createdPointNear(x, locale)
        trackedPoint = p.date === undefined ? null : p
    }

    // The chart's theme sets the axes' label look when they join the chart: set it afterwards,
    // and again when the theme changes.
    function applyLook() {
        for (const axis of [xAxis, yAxis]) {
            axis.labelsFont = S.caption.font
            axis.labelsColor = S.caption.color
        }
    }
    Connections {
        target: Theme
        function onThemeChanged() { root.applyLook() }
    }

    Component.onCompleted: {
        applyLook()
        // The growth area: green 200 at 20 % on the left to green 500 at 90 % on the right.
        if (growth)
            ChartStyle.setHorizontalGradient(area, Qt.rgba(0xA5 / 255, 0xD6 / 255, 0xA7 / 255, 0.2),
                                             Qt.rgba(0x4C / 255, 0xAF / 255, 0x50 / 255, 0.9))
        reload()
    }
    onControllerChanged: reload()
    onLocaleChanged: relabel()
    onWidthChanged: relabel()

    ChartView {
        id: chart
        objectName: "chartView"
        anchors.fill: parent
        antialiasing: true
        // Opaque, in the colour of the card it sits on: text drawn onto a transparent chart comes
        // out thin and pale.
        backgroundColor: root.backgroundColor
        plotAreaColor: root.backgroundColor
        backgroundRoundness: 0
        legend.visible: false
        dropShadowEnabled: false
        margins.left: 0
        margins.right: 8
        margins.top: 8
        margins.bottom: 0
        onPlotAreaChanged: root.relabel()

        CategoryAxis {
            id: xAxis
            min: viewport.min
            max: viewport.max
            startValue: viewport.lower
            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
            gridVisible: false
            minorGridVisible: false
            lineVisible: false
            shadesVisible: false
        }
        CategoryAxis {
            id: yAxis
            min: 0
            max: 1
            startValue: 0
            labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
            gridVisible: false
            minorGridVisible: false
            lineVisible: false
            shadesVisible: false
        }
        AreaSeries {
            id: area
            objectName: "areaSeries"
            axisX: xAxis
            axisY: yAxis
            color: root.fillColor
            borderColor: root.growth ? root.lineColor : root.fillColor
            borderWidth: root.growth ? 2 : 0
            upperSeries: LineSeries { id: line }
        }
    }

    // Trackball: a vertical line on the point and its text above the plot.
    Item {
        id: trackball
        objectName: "trackball"
        readonly property real px: root.trackedPoint === null ? 0
            : chart.plotArea.x + (root.trackedPoint.x - viewport.min)
              / (viewport.max - viewport.min) * chart.plotArea.width
        readonly property string text: root.trackedPoint === null ? ""
            : root.trackedPoint.date + " : " + root.trackedPoint.value + root.suffix
        visible: root.trackedPoint !== null && px >= chart.plotArea.x
                 && px <= chart.plotArea.x + chart.plotArea.width
        anchors.fill: chart

        Rectangle {
            x: trackball.px - 0.5
            y: chart.plotArea.y
            width: 1
            height: chart.plotArea.height
            color: Theme.textColor
            opacity: 0.6
        }
        Rectangle {
            id: bubble
            x: Math.max(chart.plotArea.x, Math.min(trackball.px - width / 2,
                                                   chart.plotArea.x + chart.plotArea.width - width))
            y: chart.plotArea.y
            width: label.implicitWidth + 16
            height: label.implicitHeight + 8
            radius: 4
            color: Theme.dark ? "#E0E0E0" : "#424242"
            Text {
                id: label
                objectName: "trackballText"
                anchors.centerIn: parent
                text: trackball.text
                font: S.caption.font
                color: Theme.dark ? "#212121" : "#FFFFFF"
            }
        }
    }

    // Zoom and pan along x only: wheel (desktop) and pinch zoom about the pointer, drag pans;
    // a tap (a long press on phones) opens the trackball. No zoom by double tap or selection.
    Item {
        id: input
        anchors.fill: chart

        function anchorAt(px) {
            return (px - chart.plotArea.x) / Math.max(1, chart.plotArea.width)
        }

        // The wheel zooms (a sideways wheel pans); at the widest or narrowest zoom it scrolls the
        // page instead, so a chart never traps the wheel.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            enabled: !FeatureToggle.isMobile
            onWheel: (wheel) => {
                const min = viewport.min
                const max = viewport.max
                if (wheel.angleDelta.y !== 0)
                    viewport.zoom(Math.pow(1.0015, wheel.angleDelta.y),
                                  input.anchorAt(wheel.x))
                else
                    viewport.pan(-wheel.angleDelta.x / 1200)
                wheel.accepted = viewport.min !== min || viewport.max !== max
            }
        }
        DragHandler {
            id: drag
            target: null
            yAxis.enabled: false
            property real lastX: 0
            onActiveChanged: lastX = 0
            onTranslationChanged: {
                const dx = translation.x - lastX
                lastX = translation.x
                viewport.pan(-dx / Math.max(1, chart.plotArea.width))
            }
        }
        PinchHandler {
            target: null
            property real lastScale: 1
            onActiveChanged: lastScale = 1
            onActiveScaleChanged: {
                viewport.zoom(activeScale / lastScale, input.anchorAt(centroid.position.x))
                lastScale = activeScale
            }
        }
        TapHandler {
            onTapped: (eventPoint) => {
                if (!FeatureToggle.isMobile)
                    root.trackAt(eventPoint.position.x)
            }
            onLongPressed: root.trackAt(point.position.x)
        }
    }
}
