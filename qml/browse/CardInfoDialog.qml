import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// "Card info": words, chars, links, backlinks, parents, children and the two times of a card.
Dialog {
    id: dialog
    objectName: "cardInfoDialog"
    // Popups take the theme of the window they open in, whatever window made them.
    Material.theme: Theme.materialTheme
    property var lines: []

    title: Tr.t("Card info")
    modal: true
    footer: DialogButtonBox {
        Button {
            objectName: "cardInfoOk"
            text: Tr.t("Ok")
            flat: true
            highlighted: true
            onClicked: dialog.close()
        }
    }
    background: PopupSurface {}

    ColumnLayout {
        spacing: 6
        Repeater {
            model: dialog.lines
            Label {
                required property var modelData
                objectName: "cardInfoLine"
                text: Tr.t(modelData.label) + modelData.value
                color: Theme.textColor
            }
        }
    }
}
