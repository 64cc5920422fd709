import QtQuick
import QtQuick.Controls
import Cardloom

// The parents row: the card's parents as removable title chips and a field that finds cards
// by title; enter takes the first suggestion.
Loader {
    id: loader
    property var card   // EditedCardController

    // A fresh row (and input controller) whenever the number of parents changes.
    property int rowKey: card ? card.fromIds.length : 0
    onRowKeyChanged: Qt.callLater(rebuild)
    function rebuild() { active = false; active = true }

    sourceComponent: RelationInput {
        id: input
        width: loader.width
        leadingKind: "from"
        input: binding.controller
        hint: Tr.t("Parent Card")
        focusedHint: Tr.t("Search By Title")
        items: loader.card ? loader.card.fromIds.map((id, i) => ({
            id: id, title: loader.card.fromTitles[i] })) : []
        optionTexts: binding.controller ? binding.controller.optionTitles : []
        highlightedText: binding.controller ? binding.controller.highlightedTitle : ""
        chip: Component {
            Item {
                required property var modelData
                width: link.width
                height: 32
                WCardFrom {
                    id: link
                    objectName: "parentChip"
                    anchors.verticalCenter: parent.verticalCenter
                    title: parent.modelData.title
                    removable: true
                    onTapped: binding.controller.removeParent(parent.modelData.id)
                    onRemoveRequested: binding.controller.removeParent(parent.modelData.id)
                }
            }
        }

        RelationInputBinding {
            id: binding
            kind: RelationInputBinding.Parents
            card: loader.card
        }
    }
}
