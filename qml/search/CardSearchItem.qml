import QtQuick
import Cardloom

// A card among the results: its title, and its body when it has one, marked where they match.
Item {
    id: item
    property var titleRuns: []
    property var bodyRuns: []
    property bool bodyMultiLine: false
    property bool hasBody: false
    property bool selected: false

    readonly property var titleStyle: FeatureToggle.isMobile ? S.bold(S.caption) : S.bodyText1

    implicitHeight: column.implicitHeight + 20

    Column {
        id: column
        x: 16
        y: 10
        width: item.width - 32
        spacing: 2

        MarkedText {
            objectName: "resultTitle"
            width: parent.width
            runs: item.titleRuns
            font: item.titleStyle.font
            color: item.titleStyle.color
        }
        MarkedText {
            objectName: "resultBody"
            width: parent.width
            visible: item.hasBody
            runs: item.bodyRuns
            multiLine: item.bodyMultiLine
            font: S.caption.font
            color: S.caption.color
        }
    }
}
