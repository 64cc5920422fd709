import QtQuick
import QtQuick.Controls.impl
import Cardloom

// A relation glyph in the accent colour: "from" (the branch turned half a turn), "to" (the
// branch upright), "children" (a quarter turn), "reference" (a link) or "tag".
Item {
    id: glyph
    property string kind: "to"
    property real size: kind === "reference" ? 18 : 16
    property color color: Theme.accent
    property real margin: 0

    implicitWidth: size + 2 * margin
    implicitHeight: size

    IconImage {
        anchors.centerIn: parent
        width: glyph.size
        height: glyph.size
        sourceSize: Qt.size(glyph.size * 2, glyph.size * 2)
        color: glyph.color
        source: glyph.kind === "reference" ? "qrc:/Cardloom/icons/link-variant.svg"
              : glyph.kind === "tag" ? "qrc:/Cardloom/icons/tag-outline.svg"
              : "qrc:/Cardloom/icons/share-variant.svg"
        rotation: glyph.kind === "from" ? 180 : glyph.kind === "children" ? 90 : 0
    }
}
