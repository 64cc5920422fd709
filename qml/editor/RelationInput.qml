import QtQuick
import QtQuick.Controls
import Cardloom

// A row of removable chips followed by a text field with a drop-down of suggestions. The row's
// input controller (parents or tags) keeps the text, the options and the keyboard highlight;
// this view shows them and forwards keys: arrows move the highlight, enter chooses, escape closes
// the drop-down, tab moves on. Chips come from `chip`, drop-down rows show
// `optionTexts`, and the one equal to `highlightedText` is marked.
Flow {
    id: row
    property var input            // FromCardsInputController or TagInputController
    property string leadingKind: "from"
    property var items: []        // what the chips show
    property Component chip
    property var optionTexts: []
    property string highlightedText: ""
    property string hint: ""
    property string focusedHint: ""
    readonly property alias field: field
    readonly property alias optionList: list

    spacing: 8
    padding: 0
    topPadding: 6
    bottomPadding: 6

    Item {
        id: leading
        width: 16
        height: 32
        RelationGlyph {
            anchors.centerIn: parent
            kind: row.leadingKind
            size: 16
        }
    }

    // One chip per item: `chip` is the Repeater's delegate (with `required property var
    // modelData`), at least 32 high.
    Repeater {
        id: chips
        model: row.items
        delegate: row.chip
    }

    TextField {
        id: field
        objectName: "relationField"
        // The rest of the last line of chips, or a line of its own when under 100 is left.
        readonly property Item before: chips.count > 0 ? chips.itemAt(chips.count - 1) : leading
        readonly property real rest: before ? row.width - row.leftPadding - row.rightPadding
                                              - (before.x + before.width + row.spacing) : 0
        width: rest >= 100 ? rest : row.width - row.leftPadding - row.rightPadding
        height: 32
        topPadding: 4
        bottomPadding: 4
        leftPadding: 0
        background: null
        font: S.bodyText2.font
        color: Theme.textColor
        placeholderText: activeFocus ? row.focusedHint : row.hint
        placeholderTextColor: Theme.secondaryTextColor
        selectByMouse: true

        // Escape closed the drop-down; typing opens it again.
        property bool dismissed: false

        onTextEdited: {
            dismissed = false
            row.input.setText(text)
        }
        onActiveFocusChanged: {
            dismissed = false
            if (!row.input)
                return
            if (activeFocus)
                row.input.setText(text)
            row.input.focused = activeFocus
        }

        // Escape while the drop-down is shown closes only the drop-down (the screen's own
        // Escape would leave it).
        Keys.onShortcutOverride: event => {
            if (event.key === Qt.Key_Escape && dropDown.visible)
                event.accepted = true
        }
        // Tab is not taken: it moves the focus on, as in any form.
        Keys.onPressed: event => {
            if (!row.input)
                return
            if (event.key === Qt.Key_Escape && dropDown.visible) {
                field.dismissed = true
                event.accepted = true
            } else if (event.key === Qt.Key_Down) {
                row.input.moveDown()
                event.accepted = true
            } else if (event.key === Qt.Key_Up) {
                row.input.moveUp()
                event.accepted = true
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                row.input.enter()
                if (field.text !== row.input.text)
                    field.text = row.input.text
                event.accepted = true
            }
        }

        Popup {
            id: dropDown
            objectName: "relationDropDown"
            y: field.height
            // At least 300 wide, but never past the window's edges.
            width: Math.min(Math.max(300, field.width),
                            field.Window.width > 0 ? field.Window.width - 2 * margins : 300)
            margins: 8
            height: Math.min(list.contentHeight, 256) + topPadding + bottomPadding
            padding: 0
            topPadding: 4
            bottomPadding: 4
            focus: false
            closePolicy: Popup.NoAutoClose
            visible: field.activeFocus && !field.dismissed && row.optionTexts.length > 0
            background: Rectangle {
                color: Theme.cardColor
                radius: 4
                border.color: Theme.dividerColor
                border.width: 1
            }

            ListView {
                id: list
                objectName: "relationOptions"
                anchors.fill: parent
                clip: true
                model: row.optionTexts
                boundsBehavior: Flickable.StopAtBounds
                delegate: ItemDelegate {
                    required property string modelData
                    required property int index
                    width: ListView.view.width
                    height: 36
                    focusPolicy: Qt.NoFocus
                    highlighted: modelData === row.highlightedText && row.input.highlight >= 0
                    text: modelData
                    font: S.bodyText2.font
                    onClicked: {
                        // Choosing changes the options, which takes this row away with its
                        // context: hold on to what is needed after it.
                        const input = row.input
                        const target = field
                        input.choose(index)
                        target.text = input.text
                    }
                }
            }
        }
    }
}
