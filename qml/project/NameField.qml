import QtQuick
import QtQuick.Controls
import Cardloom

// A one-line name field drawn in the card body's formatting (bold, italic, references) through
// its TextEditorController; Enter submits.
TextArea {
    id: field
    property TextEditorController editor
    signal submitted()

    wrapMode: TextEdit.NoWrap
    selectByMouse: true
    color: Theme.textColor
    placeholderTextColor: Theme.secondaryTextColor
    font.pixelSize: 15
    Keys.onReturnPressed: (event) => field.submitted()
    Keys.onEnterPressed: (event) => field.submitted()

    onEditorChanged: if (editor) editor.textArea = field
    Component.onDestruction: if (editor && editor.textArea === field) editor.textArea = null
    Binding {
        target: field.editor
        when: field.editor !== null
        property: "accentColor"
        value: Theme.accent
    }
}
