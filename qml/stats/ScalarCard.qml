import QtQuick
import Cardloom

// A number card: a small title, and under it, on one baseline, a large green number followed by
// a small suffix.
Rectangle {
    id: card
    property string title
    property string value
    property string suffix

    implicitHeight: column.implicitHeight + 28
    radius: Theme.radius
    color: Theme.cardColor

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 4

        Text {
            objectName: "scalarTitle"
            text: card.title
            font: S.caption.font
            color: S.caption.color
            elide: Text.ElideRight
            width: parent.width
        }
        Item {
            width: parent.width
            height: number.height
            Text {
                id: number
                objectName: "scalarValue"
                text: card.value
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: Font.Bold
                color: "#66BB6A"  // green 400
            }
            Text {
                objectName: "scalarSuffix"
                anchors.left: number.right
                anchors.baseline: number.baseline
                anchors.right: parent.right
                text: card.suffix
                font: S.caption.font
                color: S.caption.color
                elide: Text.ElideRight
            }
        }
    }
}
