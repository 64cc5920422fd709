import QtQuick
import QtQuick.Controls
import Cardloom

// A row of relation links: the glyph, then the titles sorted in code-unit order, wrapping
// onto further lines (16 px between links, 4 px between lines).
Flow {
    id: references
    property string glyph: "to"
    property var cards: []            // titles
    property var duplicatedCards: []  // titles
    property bool showDuplicates: false
    property real margin: 0
    signal titleTapped(string title)

    readonly property var shownTitles: {
        const list = showDuplicates ? cards.concat(duplicatedCards) : cards.slice()
        // Code-unit order, no locale: capitals before small letters.
        list.sort((a, b) => a < b ? -1 : a > b ? 1 : 0)
        return list
    }

    x: margin
    width: parent ? parent.width - 2 * margin : implicitWidth
    spacing: 0

    Item {
        implicitWidth: glyphItem.implicitWidth + 8
        implicitHeight: glyphItem.implicitHeight + 4
        RelationGlyph {
            id: glyphItem
            kind: references.glyph
        }
    }
    Repeater {
        model: references.shownTitles
        Item {
            id: cell
            required property string modelData
            required property int index
            // 16 px after every link but the last, 4 px between lines.
            implicitWidth: link.implicitWidth + (index < references.shownTitles.length - 1 ? 16 : 0)
            implicitHeight: link.implicitHeight + 4
            WCardFrom {
                id: link
                objectName: "referenceLink"
                title: cell.modelData
                style: S.subtitle2
                maximumWidth: references.width - 40
                onTapped: title => references.titleTapped(title)
            }
        }
    }
}
