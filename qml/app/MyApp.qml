import QtQuick
import QtQuick.Controls
import Cardloom

// The application frame: one navigation stack whose bottom is the home frame, the message bar,
// the top notice, the confirmation dialog, the backup dialogs shared by every screen and the
// consent prompt.
Item {
    id: app
    property var appWindow

    AppFrame {
        window: app.appWindow || null
    }

    HomeController {
        id: homeController
        objectName: "homeController"
    }

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        initialItem: HomeLayout {
            homeController: homeController
        }
    }

    Connections {
        target: Router
        function onPushRequested(screen, controller, argument, replace) {
            const properties = { controller: controller, argument: argument }
            if (replace)
                stack.replace(screen, properties)
            else
                stack.push(screen, properties)
        }
        function onPopRequested() { stack.pop() }
        function onPopToHomeRequested() { stack.pop(null) }
    }

    // In the window's overlay, so a message also shows above an open drawer or dialog.
    MessageBarHost {
        parent: Overlay.overlay ? Overlay.overlay : app
        z: 1000
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    CloudRestoreFlow {
        anchors.fill: parent
    }

    TopNoticeHost {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    SimpleDialog {
        id: simpleDialog
        anchors.centerIn: parent
    }

    BackupDialogs {
        anchors.fill: parent
    }

    // Asks for consent after the home page's first frame when the consent mode wants it.
    ConsentPrompt {
        parent: Overlay.overlay
        anchors.centerIn: parent
        window: app.appWindow || app.Window.window
    }

    // "Add to project" for the cards any screen names (ProjectViewModel).
    AddToProjectDialog {
        parent: Overlay.overlay
    }

    Connections {
        target: UserMessages
        function onDialogRequested(title, content, onConfirm) {
            simpleDialog.ask(title, content, onConfirm)
        }
    }

    Component.onDestruction: Router.resetForRestart()
}
