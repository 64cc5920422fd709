import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Cardloom

// The edit screen: the bar (back, title, undo, redo, save), the scrolling panel with the
// parents, tags, title and body, the edit command bar over its bottom right corner, and the
// reference suggestions under the cursor. Every state is the edited card controller's.
Page {
    id: screen
    objectName: "editCardScreen"
    property var controller
    property var argument
    readonly property var content: controller ? controller.contentController : null

    readonly property string saveKeyText: Qt.platform.os === "osx" ? "Command S" : "Control S"
    readonly property string searchKeyText: FeatureToggle.isApple ? "Command K" : "Win K"

    // For tests and the shortcut: the fields of the panel.
    readonly property alias titleField: page.titleField
    readonly property alias contentEditor: page.contentEditor
    readonly property alias commandBar: commandBar
    readonly property alias suggestionsPopup: suggestionsPopup

    header: WAppBar {
        objectName: "editBar"
        title: screen.controller && screen.controller.isNewCard ? Tr.t("Add") : Tr.t("Edit")
        titleSpacing: 4
        leading: [
            ToolButton {
                objectName: "backButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                opacity: enabled ? 1 : 0.38
                icon.source: "qrc:/Cardloom/icons/arrow-left.svg"
                onClicked: Router.back()
            }
        ]
        actions: [
            ToolButton {
                objectName: "searchButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                icon.source: "qrc:/Cardloom/icons/magnify.svg"
                opacity: 0.5
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: screen.searchKeyText
                onClicked: screen.openSearch()
            },
            ToolButton {
                objectName: "undoButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                opacity: enabled ? 1 : 0.38
                enabled: screen.controller ? screen.controller.canUndo : false
                icon.source: "qrc:/Cardloom/icons/undo.svg"
                onClicked: screen.content.undo()
            },
            ToolButton {
                objectName: "redoButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                opacity: enabled ? 1 : 0.38
                enabled: screen.controller ? screen.controller.canRedo : false
                icon.source: "qrc:/Cardloom/icons/redo.svg"
                onClicked: screen.content.redo()
            },
            ToolButton {
                objectName: "saveButton"
                focusPolicy: Qt.NoFocus
                icon.source: "qrc:/Cardloom/icons/check.svg"
                icon.color: Theme.accent
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: screen.saveKeyText
                onClicked: screen.save()
            }
        ]
    }

    background: Rectangle { color: Theme.background }

    // The search screen, asked for the reference title at the cursor; back here, the
    // suggestions come again when the cursor is inside a reference.
    function openSearch() {
        const content = screen.content
        if (content)
            content.suggestions.closeSuggestionsOverlay()
        Navigation.toSearchScreen(content ? content.textInsideReference() : "",
                                  function() { reopenSuggestions.start() })
    }

    Timer {
        id: reopenSuggestions
        interval: 500
        onTriggered: if (screen.content) screen.content.popSuggestionsIfPossible()
    }

    function save() {
        if (screen.controller)
            screen.controller.saveToDatabaseForUi()
    }

    EditingPage {
        id: page
        anchors.fill: parent
        controller: screen.controller
    }

    EditCommandBar {
        id: commandBar
        objectName: "editCommandBar"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 12
        anchors.bottomMargin: 12
        content: screen.content
        shown: screen.controller ? screen.controller.editActionsShown : false
    }

    SuggestionsPopup {
        id: suggestionsPopup
        objectName: "suggestionsPopup"
        z: 10
        manager: screen.content ? screen.content.suggestions : null
        field: page.contentEditor ? page.contentEditor.textArea : null
        commandBar: commandBar
        scrollOffset: page.contentY
    }

    Shortcut {
        sequences: [StandardKey.Save]
        context: Qt.WindowShortcut
        onActivated: screen.save()
    }
    Shortcut {
        sequence: "Escape"
        enabled: !(screen.content && screen.content.suggestions.hasPopped)
        onActivated: Router.back()
    }
    Shortcut {
        sequence: "Escape"
        enabled: !!(screen.content && screen.content.suggestions.hasPopped)
        onActivated: screen.content.suggestions.closeSuggestionsOverlay()
    }

    Connections {
        target: screen.controller
        function onLeaveRequested(result) { Router.back(result) }
        // The saved card's view takes the edit screen's place.
        function onOpenCardViewRequested(cardId) { Navigation.toCardViewScreen(cardId, "", true) }
        function onSaveFailed(message) { UserMessages.showError(message) }
        function onFocusTitleRequested() { page.titleField.focusField() }
    }
}
