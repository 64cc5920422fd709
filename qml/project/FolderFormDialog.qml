import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// A folder's name (required) and description. "Ok" checks the name and, when it is there,
// hands both to `submit` and closes; an empty name keeps the dialog open with its message.
Dialog {
    id: dialog
    Material.theme: Theme.materialTheme
    modal: true
    property bool showError: false
    signal submit(string name, string description)

    width: Math.min(parent ? parent.width - 48 : 360, 400)
    anchors.centerIn: parent
    background: PopupSurface {}

    function openWith(initialName, initialDescription) {
        nameField.text = initialName
        descriptionField.text = initialDescription
        showError = false
        Qt.callLater(dialog.open)
    }
    function accept() {
        if (nameField.text.trim().length === 0) {
            showError = true
            nameField.forceActiveFocus()
            return
        }
        dialog.submit(nameField.text, descriptionField.text)
        dialog.close()
    }

    onOpened: nameField.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        TextField {
            id: nameField
            objectName: "folderNameField"
            Layout.fillWidth: true
            placeholderText: Tr.t("Name")
            onTextEdited: dialog.showError = false
            onAccepted: dialog.accept()
        }
        Label {
            objectName: "folderNameError"
            visible: dialog.showError
            text: Tr.t("This field cant be empty")
            color: Theme.errorColor
            font.pixelSize: 12
        }
        TextField {
            id: descriptionField
            objectName: "folderDescriptionField"
            Layout.fillWidth: true
            placeholderText: Tr.t("Description")
            onAccepted: dialog.accept()
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        Button {
            objectName: "folderCancel"
            text: Tr.t("Cancel")
            flat: true
            opacity: 0.5
            onClicked: dialog.close()
        }
        Button {
            objectName: "folderOk"
            text: Tr.t("Ok")
            flat: true
            highlighted: true
            onClicked: dialog.accept()
        }
    }
}
