import QtQuick
import QtQuick.Controls
import Cardloom

// The title field: large bold text without border, wrapping over as many lines as it needs;
// its hint is the time a card saved without a title is named after. Control+A and control+E
// jump to its start and end; enter and tab go on to the body.
TextArea {
    id: field
    property var card
    signal cursorMoved(rect rect)
    signal enterPressed()

    readonly property int controlModifier: Qt.platform.os === "osx" ? Qt.MetaModifier
                                                                    : Qt.ControlModifier

    function focusField() { forceActiveFocus() }
    function jumpToStart() { select(0, 0); cursorPosition = 0 }
    function jumpToEnd() { cursorPosition = length }

    text: card ? card.title : ""
    wrapMode: TextEdit.Wrap
    background: null
    leftPadding: 0
    rightPadding: 0
    topPadding: 8
    bottomPadding: 8
    font.family: Theme.fontFamily
    font.pixelSize: 18
    font.weight: Font.Bold
    color: Theme.textColor
    selectByMouse: true
    placeholderText: TimeFormat.humanizedTime(new Date())
    placeholderTextColor: Theme.secondaryTextColor

    TextLineHeight {
        textArea: field
        lineHeight: 1.5
    }

    onTextChanged: {
        if (card && text !== card.title)
            card.onTitleChanged(text)
    }
    onCursorRectangleChanged: if (activeFocus) cursorMoved(cursorRectangle)

    Keys.onPressed: event => {
        if (event.modifiers === field.controlModifier && event.key === Qt.Key_A) {
            field.jumpToStart()
            event.accepted = true
        } else if (event.modifiers === field.controlModifier && event.key === Qt.Key_E) {
            field.jumpToEnd()
            event.accepted = true
        } else if (((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    && !(event.modifiers & Qt.ShiftModifier))
                   || (event.key === Qt.Key_Tab && event.modifiers === Qt.NoModifier)) {
            // A title is one line of text that wraps and holds no tabs: enter and tab go on to
            // the body.
            field.enterPressed()
            event.accepted = true
        } else if (event.key === Qt.Key_Backtab) {
            field.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            event.accepted = true
        }
    }
}
