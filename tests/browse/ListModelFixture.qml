import QtQuick
import Cardloom

// A grid over a QML ListModel, whose delegate reads its row from the context (`model`, `index`
// and the role names) instead of required properties.
FlexGridView {
    width: 800
    height: 800
    columns: 3

    function add(height) {
        tiles.append({"tileHeight": height, "label": "tile " + tiles.count})
    }

    ListModel {
        id: tiles
    }

    model: tiles
    delegate: Rectangle {
        property string shown: label + " at " + index
        implicitHeight: model.tileHeight
        color: "steelblue"
    }
}
