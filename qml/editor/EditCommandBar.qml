import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Cardloom

// The edit command bar over the bottom right of the panel: LaTeX, bold, italic, bullet list and
// reference. It fades in while the body field has the focus; its buttons never take the focus
// from the body.
Pane {
    id: bar
    property var content    // ContentEditorController
    property bool shown: false

    padding: 2
    opacity: shown ? 1 : 0
    visible: opacity > 0
    // On phones and tablets the bar only reacts while the on-screen keyboard is up.
    enabled: shown && (!FeatureToggle.isMobile || Qt.inputMethod.visible)
    Material.elevation: 4
    Material.background: Theme.cardColor
    background: Rectangle {
        radius: height / 2
        color: Theme.cardColor
        border.color: Theme.dividerColor
        border.width: 1
    }

    Behavior on opacity { NumberAnimation { duration: 250 } }

    Row {
        spacing: 0
        Repeater {
            model: [
                { name: "insertLatex", icon: "function-variant" },
                { name: "insertBold", icon: "format-bold" },
                { name: "insertItalic", icon: "format-italic" },
                { name: "insertList", icon: "format-list-bulleted" },
                { name: "insertReference", icon: "link-variant" }
            ]
            delegate: ToolButton {
                required property var modelData
                objectName: modelData.name
                width: 40
                height: 40
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/Cardloom/icons/" + modelData.icon + ".svg"
                icon.width: 20
                icon.height: 20
                icon.color: Theme.textColor
                onClicked: if (bar.content) bar.content[modelData.name]()
            }
        }
    }
}
