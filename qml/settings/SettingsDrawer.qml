import QtQuick
import QtQuick.Controls
import Cardloom

// The settings: the home page's side drawer, the way to the other screens and the place of the
// display settings. Its controller is made when the drawer first opens (which also starts the
// update check) and then lives as long as the home page.
Drawer {
    id: drawer
    objectName: "settingsDrawer"
    readonly property SettingsController controller: body.item ? body.item.controller : null
    readonly property ListView list: body.item ? body.item.list : null

    width: Math.min(340, (parent ? parent.width : 400) * 0.88)
    height: parent ? parent.height : 800
    edge: Qt.LeftEdge
    // Only the home page opens it; from the other screens an edge drag would pull it over them.
    interactive: opened || Router.depth === 0
    onAboutToShow: body.active = true

    // The "Import Markdown files" row: the page shows the import's dialogs.
    signal importMarkdownRequested()

    // Drawn here: the style's raised look is a layer effect the software renderer leaves out.
    background: Rectangle {
        color: Theme.cardColor
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.dividerColor
        }
    }

    Loader {
        id: body
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            readonly property alias controller: settings
            readonly property alias list: list

            SettingsController {
                id: settings
                onCloseDrawerRequested: drawer.close()
                onImportMarkdownRequested: drawer.importMarkdownRequested()
            }

            WAppBar {
                id: bar
                objectName: "settingsBar"
                width: parent.width
                title: Tr.t("Settings")
                transparent: true
            }

            ListView {
                id: list
                objectName: "settingsList"
                anchors.top: bar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: settings.entries
                delegate: SettingsRow {
                    width: ListView.view.width
                    settings: drawer.controller
                }
                ScrollBar.vertical: ScrollBar {}
            }
        }
    }
}
