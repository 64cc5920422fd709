import QtQuick
import QtQuick.Controls
import Cardloom

// The storage permission question of phones: "Allow" or "Deny"; closing it without an answer
// denies. Stands in for the system's question where there is none.
Dialog {
    id: dialog
    objectName: "permissionDialog"
    modal: true
    width: 320
    background: PopupSurface {}
    property bool answered: false

    function ask() {
        answered = false
        open()
    }
    function answer(granted) {
        answered = true
        BackupController.platform.answerPermission(granted)
        close()
    }
    onClosed: {
        if (!answered)
            BackupController.platform.answerPermission(false)
    }

    Label {
        width: parent.width
        text: Tr.t("Allow Cardloom to access files on this device?")
        wrapMode: Text.Wrap
        color: Theme.textColor
    }

    footer: DialogButtonBox {
        Button {
            objectName: "denyButton"
            text: Tr.t("Deny")
            flat: true
            onClicked: dialog.answer(false)
        }
        Button {
            objectName: "allowButton"
            text: Tr.t("Allow")
            flat: true
            highlighted: true
            onClicked: dialog.answer(true)
        }
    }
}
