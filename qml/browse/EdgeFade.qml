import QtQuick

// The edge of a row that scrolls sideways, where its content is cut: the surface's colour fading
// in over the last pixels, so no half letters show there. Placed over the row's left edge, or its
// right edge when `mirrored`.
Rectangle {
    id: fade
    property bool shown: false
    property bool mirrored: false
    // The colour of the surface behind the row.
    property color surface: "white"

    width: 28
    height: parent ? parent.height : 0
    visible: shown
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop {
            position: 0
            color: fade.mirrored ? Qt.rgba(fade.surface.r, fade.surface.g, fade.surface.b, 0) : fade.surface
        }
        GradientStop {
            position: 1
            color: fade.mirrored ? fade.surface : Qt.rgba(fade.surface.r, fade.surface.g, fade.surface.b, 0)
        }
    }
}
