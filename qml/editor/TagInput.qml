import QtQuick
import QtQuick.Controls
import Cardloom

// The tags row: the card's tags as removable chips and a field for a new tag; enter adds the
// typed name (or the highlighted known tag), and leaving the field with text adds it too.
Loader {
    id: loader
    property var card   // EditedCardController

    // A fresh row (and input controller) whenever the number of tags changes. A tag confirmed
    // with enter leaves the focus in the field, for the next tag.
    property int rowKey: card ? card.tags.length : 0
    property bool _refocus: false
    onRowKeyChanged: Qt.callLater(rebuild)
    function rebuild() {
        _refocus = !!item && item.field.activeFocus
        active = false
        active = true
    }
    onLoaded: {
        if (_refocus)
            item.field.forceActiveFocus()
        _refocus = false
    }

    sourceComponent: RelationInput {
        width: loader.width
        leadingKind: "tag"
        input: binding.controller
        hint: Tr.t("Tag")
        focusedHint: Tr.t("Input tag")
        items: loader.card ? loader.card.tags : []
        optionTexts: binding.controller ? binding.controller.options : []
        highlightedText: binding.controller ? binding.controller.highlighted : ""
        chip: Component {
            Item {
                required property var modelData
                width: tag.width
                height: 32
                WCardTag {
                    id: tag
                    objectName: "tagChip"
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData
                    removable: true
                    onTapped: binding.controller.removeTag(parent.modelData)
                    onRemoveRequested: binding.controller.removeTag(parent.modelData)
                }
            }
        }

        RelationInputBinding {
            id: binding
            kind: RelationInputBinding.Tags
            card: loader.card
        }
    }
}
