import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// The home frame (Layout): its pages are kept alive, one shown at a time, with a bottom bar to switch.
Page {
    id: frame
    property HomeController homeController
    property alias currentIndex: pages.currentIndex

    // The pages that exist, in their fixed order.
    readonly property var tabs: [
        { icon: "qrc:/Cardloom/icons/home.svg", name: "home" },
        { icon: "qrc:/Cardloom/icons/grain.svg", name: "waterfall" },
        { icon: "qrc:/Cardloom/icons/tag-outline.svg", name: "tags" },
        { icon: "qrc:/Cardloom/icons/folder-open-outline.svg", name: "projects" }
    ]

    // A new card; after a save the home list shows it at the top.
    function addCard() {
        Navigation.toEditCardScreen([], "", false, function(saved) {
            if (saved === true)
                homePage.scrollToTop()
        })
    }

    // The home page takes the keys at start and whenever the screens above it are closed.
    Component.onCompleted: homePage.takeFocus()
    StackView.onActivated: homePage.takeFocus()

    // The search hot key knows which tab shows, and brings the first back before it searches.
    Binding {
        target: KeyActions
        property: "homeTabIndex"
        value: pages.currentIndex
    }
    Connections {
        target: KeyActions
        function onShowFirstTabRequested() { pages.currentIndex = 0 }
    }

    StackLayout {
        id: pages
        anchors.fill: parent
        currentIndex: 0

        MyHomePage {
            id: homePage
            homeController: frame.homeController
        }
        CardWaterfallScreen {}
        TagsScreen {
            controller: tagsController
        }
        ProjectsScreen {
            controller: projectsController
        }
    }

    // Lives as long as the frame: it is also the list of tags the editor suggests from.
    TagsController {
        id: tagsController
        objectName: "tagsController"
    }

    // Lives as long as the frame.
    ProjectsController {
        id: projectsController
        objectName: "projectsController"
    }

    RoundButton {
        id: addButton
        objectName: "addButton"
        parent: frame
        z: 2
        width: 56
        height: 56
        x: (frame.width - width) / 2
        y: frame.height - bottomBar.height - height / 2
        icon.source: "qrc:/Cardloom/icons/plus.svg"
        icon.width: 28
        icon.height: 28
        icon.color: "white"
        focusPolicy: Qt.NoFocus
        // Drawn here rather than by the style: the style's raised look is a layer effect, which
        // the software renderer leaves out together with the circle itself.
        background: Item {
            implicitWidth: 56
            implicitHeight: 56
            Rectangle {  // shadow
                anchors.fill: parent
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                radius: width / 2
                color: "#40000000"
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: addButton.pressed ? Qt.darker(Theme.accent, 1.15)
                                         : addButton.hovered ? Qt.lighter(Theme.accent, 1.08)
                                                             : Theme.accent
            }
        }
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: "Add"
        onClicked: frame.addCard()
    }

    // Left and right of the Add button, which is docked in the centre of the bar.
    readonly property int leftTabCount: Math.ceil(tabs.length / 2)

    footer: ToolBar {
        id: bottomBar
        objectName: "bottomBar"
        height: 56
        background: Rectangle {
            color: Theme.barColor
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.dividerColor
            }
        }

        component TabButton: ToolButton {
            required property var modelData
            property int tabIndex
            objectName: "tab_" + modelData.name
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon.source: modelData.icon
            icon.width: 26
            icon.height: 26
            icon.color: checked ? Theme.accent : Theme.textColor
            checked: pages.currentIndex === tabIndex
            opacity: checked ? 1 : 0.55
            onClicked: {
                homePage.closeDrawer()
                pages.currentIndex = tabIndex
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Repeater {
                model: frame.tabs.slice(0, frame.leftTabCount)
                delegate: TabButton {
                    required property int index
                    tabIndex: index
                }
            }
            Item { Layout.preferredWidth: addButton.width + 16 }
            Repeater {
                model: frame.tabs.slice(frame.leftTabCount)
                delegate: TabButton {
                    required property int index
                    tabIndex: frame.leftTabCount + index
                }
            }
            // Keeps the button in the centre when the right side has fewer tabs.
            Repeater {
                model: 2 * frame.leftTabCount - frame.tabs.length
                delegate: Item { Layout.fillWidth: true }
            }
        }
    }
}
