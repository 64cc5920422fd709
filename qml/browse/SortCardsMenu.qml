import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Controls.impl
import Cardloom

// The sort menu of a list screen's bar: the orders (the current one marked), then "Only Title"
// and, where the screen shows them, "Include References" and "Copy url".
BarAction {
    id: button
    objectName: "sortMenuButton"
    property var controller
    property bool showRandom: false
    property bool showIncludeReferences: false
    // "Copy url" shows when asked for and sends copyUrl.
    property bool showCopyUrl: false
    signal copyUrl()
    readonly property alias menu: menu

    iconName: "dots-vertical"
    onClicked: menu.open()

    component SwitchEntry: ItemDelegate {
        id: entry
        property alias on: toggle.checked
        signal toggled(bool on)
        width: menu.width
        // The entry itself is not a choice: only its switch is.
        hoverEnabled: false
        down: false
        contentItem: RowLayout {
            Label {
                text: entry.text
                // In the menu's own letters (a delegate's are smaller).
                font: copyUrlEntry.font
                color: Theme.textColor
                Layout.fillWidth: true
            }
            Switch {
                id: toggle
                objectName: entry.objectName + "Switch"
                onToggled: entry.toggled(checked)
            }
        }
    }

    Menu {
        id: menu
        objectName: "sortMenu"
        // Popups take the theme of the window they open in, whatever window made them.
        Material.theme: Theme.materialTheme
        y: button.height
        background: PopupSurface { implicitWidth: 240 }

        Repeater {
            model: button.controller ? button.controller.menuEntries(button.showRandom) : []
            MenuItem {
                required property var modelData
                objectName: "sortEntry_" + modelData.mode
                text: Tr.t(modelData.label)
                readonly property bool current: !!button.controller
                                                 && button.controller.sortMode === modelData.mode
                // The current order is marked with a check, the others leave its room empty.
                indicator: IconImage {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    sourceSize: Qt.size(40, 40)
                    visible: parent.current
                    source: "qrc:/Cardloom/icons/check.svg"
                    color: Theme.accent
                }
                leftPadding: 44
                font.bold: current
                onTriggered: button.controller.sortMode = modelData.mode
            }
        }
        MenuSeparator {}
        SwitchEntry {
            objectName: "onlyTitle"
            text: Tr.t("Only Title")
            on: button.controller ? !button.controller.detailMode : false
            onToggled: on => button.controller.detailMode = !on
        }
        SwitchEntry {
            objectName: "includeReferences"
            visible: button.showIncludeReferences
            height: visible ? implicitHeight : 0
            text: Tr.t("Include References")
            on: button.controller ? button.controller.withReferences : false
            onToggled: on => button.controller.withReferences = on
        }
        MenuItem {
            id: copyUrlEntry
            objectName: "copyUrl"
            visible: button.showCopyUrl
            height: visible ? implicitHeight : 0
            text: Tr.t("Copy url")
            onTriggered: button.copyUrl()
        }
    }
}
