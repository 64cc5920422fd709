import QtQuick
import Cardloom

// A tag among the results: its name marked where it holds the query.
Item {
    id: item
    property var runs: []
    property bool selected: false
    signal tapped()

    implicitHeight: 44

    MarkedText {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        runs: item.runs
        font: S.bodyText1.font
        color: S.bodyText1.color
    }
}
