import QtQuick
import QtQuick.Controls
import Cardloom

// A confirmation: title, optional content, "Cancel" and "Ok". "Ok" runs the confirm action,
// which is handed a function that closes the dialog and decides when to call it.
Dialog {
    id: dialog
    modal: true
    property var confirmAction: null
    property string content: ""

    background: PopupSurface {}

    function ask(title, content, onConfirm) {
        dialog.title = title
        dialog.content = content || ""
        dialog.confirmAction = onConfirm
        // Shown on the next turn of the event loop, after whatever tap asked for it.
        Qt.callLater(dialog.open)
    }

    Label {
        text: dialog.content
        visible: dialog.content.length > 0
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, 320)
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: qsTranslate("Messages", "Cancel")
            flat: true
            opacity: 0.5
            onClicked: dialog.close()
        }
        Button {
            objectName: "okButton"
            text: qsTranslate("Messages", "Ok")
            flat: true
            highlighted: true
            onClicked: {
                if (dialog.confirmAction)
                    dialog.confirmAction(function () { dialog.close() })
            }
        }
    }
}
