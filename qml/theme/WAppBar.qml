import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// The shared top bar: a title, actions at the right, 40 px high on phones and 52 elsewhere.
ToolBar {
    id: bar
    property string title: ""
    // Text.StyledText for a title with formatting.
    property int titleFormat: Text.AutoText
    property alias actions: actionRow.data
    property real titleSpacing: 16
    property bool transparent: false
    property alias leading: leadingRow.data

    implicitHeight: FeatureToggle.isMobile ? 40 : 52
    Material.foreground: Theme.textColor
    background: Rectangle {
        color: bar.transparent ? "transparent" : Theme.barColor
        visible: !bar.transparent
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Row {
            id: leadingRow
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            text: bar.title
            textFormat: bar.titleFormat
            Layout.leftMargin: bar.titleSpacing
            Layout.fillWidth: true
            elide: Text.ElideRight
            color: Theme.textColor
            font.pixelSize: 20
            font.weight: Font.Medium
            verticalAlignment: Text.AlignVCenter
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        }
    }
}
