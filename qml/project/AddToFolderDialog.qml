import QtQuick
import Cardloom

// "Move to folder": the project's folders, the card's own folder greyed out.
ChoiceDialog {
    id: dialog
    objectName: "addToFolderDialog"
    property CardsOfProjectController controller
    property string cardId
    property string folderId

    title: Tr.t("Move to folder")

    function openFor(card, folder) {
        cardId = card
        folderId = folder
        entries = controller.folderEntries(folder)
        Qt.callLater(dialog.open)
    }

    onChosen: (id) => controller.moveCardToFolder(cardId, folderId, id)
}
