import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// One row of the settings drawer, drawn by its kind: a link (a tap opens what it names; greyed
// while it waits), a drop-down or a switch at the end of the row (92 px wide), or text only. A
// thin divider above the row starts a new group.
Item {
    id: row
    required property SettingsController settings
    required property string entryId
    required property string kind
    required property string title
    required property string subtitle
    required property bool divider
    required property var options
    required property var optionLabels
    required property var value
    required property string trailing
    required property string trailingArg
    required property bool trailingError
    required property bool badge
    required property bool entryEnabled
    required property bool cloudStatus

    objectName: "settings_" + entryId
    implicitHeight: (divider ? 9 : 0) + Math.max(48, content.implicitHeight + 16)

    readonly property string trailingText: {
        const key = trailing.length > 0 ? Tr.t(trailing) : ""
        return trailingArg.length > 0 ? (key.length > 0 ? key + " " : "") + trailingArg : key
    }

    Rectangle {
        visible: row.divider
        width: parent.width
        height: 1
        y: 4
        color: Theme.dividerColor
    }

    ItemDelegate {
        id: tap
        objectName: "tap"
        anchors.fill: parent
        anchors.topMargin: row.divider ? 9 : 0
        enabled: row.kind === "link" && row.entryEnabled
        focusPolicy: Qt.NoFocus
        onClicked: row.settings.activate(row.entryId)
        // Only a press shows: the rows lie on the drawer's own colour in both themes.
        background: Rectangle {
            color: Theme.textColor
            opacity: tap.down ? 0.12 : tap.hovered ? 0.05 : 0
        }
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: tap.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    id: titleLabel
                    objectName: "titleText"
                    text: Tr.t(row.title) + (row.kind === "info" ? row.trailingText : "")
                    color: Theme.textColor
                    opacity: row.entryEnabled ? 1 : 0.45
                    font.pixelSize: 15
                    // As wide as the text when there is room; a long title takes a second line
                    // rather than losing its end.
                    wrapMode: Text.Wrap
                    readonly property real naturalWidth: Math.ceil(titleMetrics.advanceWidth) + 2
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.min(naturalWidth, 80)
                    Layout.preferredWidth: naturalWidth
                    Layout.maximumWidth: naturalWidth
                    TextMetrics {
                        id: titleMetrics
                        font: titleLabel.font
                        text: titleLabel.text
                    }
                }
                Rectangle {
                    objectName: "badge"
                    visible: row.badge
                    width: 8
                    height: 8
                    radius: 4
                    color: "red"
                }
                WSyncStatus {
                    objectName: "cloudStatus"
                    visible: row.cloudStatus
                    font.pixelSize: 12
                }
                Label {
                    objectName: "trailingText"
                    visible: row.kind === "link" && row.trailingText.length > 0
                    text: row.trailingText
                    color: row.trailingError ? "red" : Theme.secondaryTextColor
                    font.pixelSize: 12
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                }
            }
            Label {
                objectName: "subtitleText"
                visible: row.subtitle.length > 0
                text: Tr.t(row.subtitle)
                color: Theme.secondaryTextColor
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ComboBox {
            id: combo
            objectName: "choice"
            visible: row.kind === "choice"
            Layout.preferredWidth: 92
            focusPolicy: Qt.NoFocus
            font.pixelSize: 13
            // The style's paddings leave too little of the fixed width for "System".
            padding: 6
            leftPadding: 8
            rightPadding: 30
            contentItem: Label {
                text: combo.displayText
                font: combo.font
                color: Theme.textColor
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            model: row.kind === "choice" ? row.optionLabels.map(label => Tr.t(label)) : []
            currentIndex: row.kind === "choice" ? row.options.indexOf(row.value) : -1
            onActivated: index => row.settings.choose(row.entryId, row.options[index])
        }

        Switch {
            objectName: "switch"
            visible: row.kind === "switch"
            Layout.preferredWidth: 92
            focusPolicy: Qt.NoFocus
            checked: row.kind === "switch" && row.value === true
            onToggled: row.settings.choose(row.entryId, checked)
        }
    }
}
