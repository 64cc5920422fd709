import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The card panel of the card view: parents, then the card itself (tags, and one selectable text
// of title and body), children, backlinks and "Show duplicates". Relations come as titles.
Flickable {
    id: panel
    property string heroPrefix: ""
    property string cardId
    property string title
    property string content
    property var tags: []
    property var parentTitles: []
    property var childrenDeduped: []    // children that are neither parents nor references
    property var childrenDuped: []      // children that are also parents or references
    property var backlinksDeduped: []   // backlinks that are no other relation
    property var backlinksDuped: []
    readonly property int childCount: childrenDeduped.length + childrenDuped.length
    readonly property int backlinkCount: backlinksDeduped.length + backlinksDuped.length

    // Local state: starts false whenever the panel is created.
    property bool showDuplicates: false
    readonly property bool hide: DisplayPrefs.hideDuplicatedCardChildren

    signal titleTapped(string title)
    signal tagTapped(string name)

    readonly property bool childrenShown: !hide || showDuplicates ? childCount > 0
                                                                   : childrenDeduped.length > 0
    readonly property bool dividerShown: showDuplicates ? childCount > 0 && backlinkCount > 0
                                                        : backlinksDeduped.length > 0
                                                          && childrenDeduped.length > 0
    readonly property bool backlinksShown: showDuplicates ? backlinkCount > 0
                                                          : backlinksDeduped.length > 0
    readonly property bool showDuplicatesShown: !showDuplicates
        && ((hide && childrenDuped.length > 0) || backlinksDuped.length > 0)

    contentHeight: column.implicitHeight
    clip: true

    ColumnLayout {
        id: column
        width: panel.width
        spacing: 0

        Item { visible: panel.parentTitles.length > 0; Layout.preferredHeight: 4 }
        CardReferences {
            objectName: "parentsReferences"
            visible: panel.parentTitles.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            glyph: "from"
            cards: panel.parentTitles
            onTitleTapped: title => panel.titleTapped(title)
        }

        Rectangle {
            id: surface
            objectName: "cardSurface"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.cardMarginLeft
            Layout.rightMargin: Theme.cardMarginRight
            Layout.topMargin: Theme.cardMarginTop
            radius: Theme.radius
            color: Theme.cardColor
            implicitHeight: inner.implicitHeight + 32

            ColumnLayout {
                id: inner
                x: 16
                y: 16
                width: surface.width - 32
                spacing: 8

                Flickable {
                    visible: panel.tags.length > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: tagRow.implicitHeight
                    contentWidth: tagRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: tagRow
                        spacing: 6
                        Repeater {
                            model: panel.tags
                            WCardTag {
                                required property string modelData
                                name: modelData
                                onTapped: name => panel.tagTapped(name)
                            }
                        }
                    }
                }

                TextEdit {
                    id: text
                    objectName: "detailText"
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: S.subtitle1.color
                    selectionColor: Theme.accent
                    // Copying gives the card's own text, not what is drawn.
                    Keys.onPressed: event => {
                        if (event.matches(StandardKey.Copy)) {
                            detail.copy(text.selectionStart, text.selectionEnd)
                            event.accepted = true
                        }
                    }
                    TapHandler {
                        onTapped: point => {
                            const title = detail.referenceAt(text.positionAt(point.position.x,
                                                                             point.position.y))
                            if (title.length > 0)
                                panel.titleTapped(title)
                        }
                    }
                }
                CardDetailDocument {
                    id: detail
                    document: text.textDocument
                    title: panel.title
                    content: panel.content
                    titleFont: Qt.font({ family: Theme.fontFamily, pixelSize: 18,
                                         weight: Font.Bold, letterSpacing: -0.4 })
                    bodyFont: S.cardContent.font
                    color: S.subtitle1.color
                    accentColor: Theme.accent
                }
                Item { visible: panel.content.length > 0; Layout.preferredHeight: 8 - inner.spacing }
            }
        }

        CardReferences {
            objectName: "childrenReferences"
            visible: panel.childrenShown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            glyph: "to"
            cards: panel.childrenDeduped
            duplicatedCards: panel.childrenDuped
            showDuplicates: !panel.hide || panel.showDuplicates
            onTitleTapped: title => panel.titleTapped(title)
        }
        Item { Layout.preferredHeight: 8 }
        Rectangle {
            objectName: "detailDivider"
            visible: panel.dividerShown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.preferredHeight: 1
            color: Theme.dividerColor
        }
        CardReferences {
            objectName: "backlinkReferences"
            visible: panel.backlinksShown
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            glyph: "reference"
            cards: panel.backlinksDeduped
            duplicatedCards: panel.backlinksDuped
            showDuplicates: panel.showDuplicates
            onTitleTapped: title => panel.titleTapped(title)
        }
        Label {
            objectName: "showDuplicates"
            visible: panel.showDuplicatesShown
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: Tr.t("Show duplicates")
            font: S.caption.font
            color: Theme.accent
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: panel.showDuplicates = true
            }
        }
        Item { Layout.preferredHeight: 8 }
    }
}
