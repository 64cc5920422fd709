import QtQuick
import QtQuick.Controls.Material
import Cardloom

// The surface of a dialog or menu, drawn here: the style's raised look is a layer effect, which
// the software renderer leaves out together with the surface, leaving the popup see-through.
Rectangle {
    color: Material.dialogColor
    radius: 4
    border.color: Theme.dividerColor
}
