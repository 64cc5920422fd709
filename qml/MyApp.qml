import QtQuick
import Cardloom

// The application frame.
Item {
    id: app
    property var appWindow

    AppFrame {
        window: app.appWindow
    }
}
