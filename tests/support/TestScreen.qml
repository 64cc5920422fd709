import QtQuick

// A screen pushed by the navigation tests.
Item {
    property var controller
    property var argument
}
