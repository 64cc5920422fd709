import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Cardloom

// A titled list of choices, a thin line under each; entries that cannot be chosen are drawn in
// the disabled colour and do not react. Choosing one closes the dialog with its id.
Dialog {
    id: dialog
    Material.theme: Theme.materialTheme
    modal: true
    // {id, name, enabled} per entry.
    property var entries: []
    property string emptyText: ""
    // Names drawn in the body's formatting (project names).
    property bool styled: false
    property alias extra: extraRow.data
    signal chosen(string id)

    width: Math.min(parent ? parent.width - 48 : 360, 400)
    anchors.centerIn: parent
    background: PopupSurface {}

    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            visible: dialog.entries.length === 0 && dialog.emptyText.length > 0
            text: dialog.emptyText
            opacity: 0.6
            Layout.bottomMargin: 8
        }
        ListView {
            id: choices
            objectName: "choiceList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 360)
            clip: true
            model: dialog.entries
            boundsBehavior: Flickable.StopAtBounds
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "choice_" + index
                width: choices.width
                enabled: modelData.enabled
                text: modelData.name
                contentItem: Label {
                    text: dialog.styled ? ProjectViewModel.styledName(modelData.name, Theme.accent)
                                        : modelData.name
                    textFormat: dialog.styled ? Text.StyledText : Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    color: modelData.enabled ? Theme.textColor : Theme.secondaryTextColor
                    opacity: modelData.enabled ? 1 : 0.6
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.dividerColor
                }
                onClicked: {
                    dialog.close()
                    dialog.chosen(modelData.id)
                }
            }
        }
        RowLayout {
            id: extraRow
            Layout.fillWidth: true
        }
    }
}
