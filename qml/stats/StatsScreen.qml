import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The statistics screen, top to bottom: the heat map calendar, four number cards, the growth
// chart of the whole collection and the chart of cards created per day, week, month or year.
// Everything comes from the statistics controller, computed once when the screen opens.
Page {
    id: screen
    objectName: "statsScreen"
    property StatsController controller
    property var argument
    readonly property var numberLocale: Qt.locale(Language.locale)

    // For tests.
    readonly property alias heatMap: heatMapCard.calendar
    readonly property alias growthChart: growthChart
    readonly property alias createdChart: createdChart
    readonly property alias intervalSelector: intervalSelector

    function integer(n) { return Number(n).toLocaleString(screen.numberLocale, 'f', 0) }
    function rate(x) { return Number(x).toLocaleString(screen.numberLocale, 'f', 1) }

    // The message a tap on a day shows.
    function showDay(isoDate) {
        const day = controller.dayActivity(isoDate)
        UserMessages.showInfo(Tr.t(day.message, {
            create: integer(day.created), update: integer(day.updated), date: day.date
        }))
    }

    background: Rectangle { color: Theme.background }

    header: WAppBar {
        objectName: "statsBar"
        title: Tr.t("Statistics")
        transparent: true
        titleSpacing: 4
        leading: [
            ToolButton {
                objectName: "backButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                icon.source: "qrc:/Cardloom/icons/arrow-left.svg"
                onClicked: Router.back()
            }
        ]
    }

    ScrollView {
        id: scroll
        objectName: "statsScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            id: column
            width: Math.min(scroll.availableWidth - 24, 1000)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            HeatMapCard {
                id: heatMapCard
                Layout.fillWidth: true
                controller: screen.controller
                onDayTapped: (isoDate) => screen.showDay(isoDate)
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 12
                columnSpacing: 12
                ScalarCard {
                    objectName: "usageCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: Tr.t("Usage")
                    value: screen.controller ? screen.integer(screen.controller.usageDays) : ""
                    suffix: Tr.t("  days")
                }
                ScalarCard {
                    objectName: "cardsCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: Tr.t("Cards")
                    value: screen.controller ? screen.integer(screen.controller.cards) : ""
                    suffix: screen.controller
                            ? "  " + screen.rate(screen.controller.cardsPerDay) + Tr.t("/d") : ""
                }
                ScalarCard {
                    objectName: "linksCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: Tr.t("Links")
                    value: screen.controller ? screen.integer(screen.controller.links) : ""
                    suffix: screen.controller
                            ? "  " + screen.rate(screen.controller.linksPerDay) + Tr.t("/d") : ""
                }
                ScalarCard {
                    objectName: "referencesCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    title: Tr.t("References")
                    value: screen.controller ? screen.integer(screen.controller.references) : ""
                    suffix: screen.controller
                            ? "  " + screen.rate(screen.controller.referencesPerDay) + Tr.t("/d")
                            : ""
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: growthColumn.implicitHeight + 24
                radius: Theme.radius
                color: Theme.cardColor
                ColumnLayout {
                    id: growthColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    Text {
                        text: Tr.t("Card History")
                        font: S.subtitle1.font
                        color: S.subtitle1.color
                    }
                    StatsChart {
                        id: growthChart
                        objectName: "growthChart"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 260
                        controller: screen.controller
                        growth: true
                        suffix: Tr.t(" cards")
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: createdColumn.implicitHeight + 24
                radius: Theme.radius
                color: Theme.cardColor
                ColumnLayout {
                    id: createdColumn
                    anchors.fill: parent
                    anchors.margins: 12
                    IntervalSelector {
                        id: intervalSelector
                        objectName: "intervalSelector"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(320, createdColumn.width)
                        current: screen.controller ? screen.controller.interval : 0
                        onSelected: (index) => {
                            if (screen.controller)
                                screen.controller.interval = index
                        }
                    }
                    StatsChart {
                        id: createdChart
                        objectName: "createdChart"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 280
                        controller: screen.controller
                        suffix: Tr.t(" created")
                    }
                }
            }

            Item { Layout.preferredHeight: 12 }
        }
    }

    Connections {
        target: screen.controller
        function onIntervalChanged() { createdChart.reload() }
    }
}
