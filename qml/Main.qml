import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Cardloom

// The window and the restartable root: the application frame is rebuilt from scratch whenever
// AppRoot.generation changes, while the window and the permanent services stay.
ApplicationWindow {
    id: window
    width: 400
    height: 800
    visible: true
    title: ""
    color: Theme.background

    Material.theme: Theme.materialTheme
    Material.primary: Theme.primary
    Material.accent: Theme.accent
    Material.background: Theme.background

    Loader {
        id: root
        anchors.fill: parent
        property int generation: AppRoot.generation
        onGenerationChanged: {
            active = false
            active = true
        }
        sourceComponent: Component {
            MyApp {
                appWindow: window
            }
        }
    }
}
