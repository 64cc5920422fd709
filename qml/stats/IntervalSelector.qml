import QtQuick
import Cardloom

// The four-way switch of the created-cards chart: Day, Week, Month, Year, with the selection
// sliding over in 200 milliseconds.
Rectangle {
    id: selector
    property int current: 0
    signal selected(int index)

    readonly property var names: ["Day", "Week", "Month", "Year"]
    implicitWidth: 320
    implicitHeight: 36
    radius: height / 2
    color: Theme.dark ? "#33FFFFFF" : "#14000000"

    Rectangle {
        id: highlight
        objectName: "intervalHighlight"
        y: 3
        height: parent.height - 6
        width: (selector.width - 6) / 4
        x: 3 + selector.current * width
        radius: height / 2
        color: Theme.cardColor
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: selector.names
            delegate: Item {
                required property int index
                required property string modelData
                objectName: "interval_" + modelData
                width: (selector.width - 6) / 4
                height: parent.height
                Text {
                    anchors.centerIn: parent
                    text: Tr.t(modelData)
                    font: selector.current === index ? S.bold(S.bodyText2).font : S.bodyText2.font
                    color: selector.current === index ? Theme.textColor : S.caption.color
                }
                TapHandler {
                    onTapped: selector.selected(index)
                }
            }
        }
    }
}
