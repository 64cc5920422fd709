import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The home frame (Layout): its pages are kept alive, one shown at a time, with a bottom bar to switch.
Page {
    id: frame
    property HomeController homeController
    property alias currentIndex: pages.currentIndex

    // The pages that exist, in their fixed order.
    readonly property var tabs: [
        { icon: "qrc:/Cardloom/icons/home.svg", name: "home" }
    ]

    StackLayout {
        id: pages
        anchors.fill: parent
        currentIndex: 0

        MyHomePage {
            id: homePage
            homeController: frame.homeController
        }
    }

    footer: ToolBar {
        id: bottomBar
        objectName: "bottomBar"
        height: 56
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: frame.tabs
                delegate: ToolButton {
                    required property var modelData
                    required property int index
                    objectName: "tab_" + modelData.name
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    icon.source: modelData.icon
                    icon.width: 26
                    icon.height: 26
                    checked: pages.currentIndex === index
                    opacity: checked ? 1 : 0.55
                    onClicked: {
                        homePage.closeDrawer()
                        pages.currentIndex = index
                    }
                }
            }
        }
    }
}
