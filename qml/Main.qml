import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 400
    height: 800
    visible: true
    title: ""
}
