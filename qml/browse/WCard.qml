import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The card tile every list shows. The card comes as plain values (the roles of a card list
// model). The action buttons show when asked for and send their signals; a tap on the tile
// sends pressedView.
Rectangle {
    id: tile
    // The card.
    property string cardId
    property string title
    property string content
    property var tags: []
    property var fromTitles: []
    property var childTitles: []   // children that are not also parents
    property int childCount: 0     // every child
    property int parentCount: 0
    property var createdAt
    property var updatedAt

    // Options.
    property int contentLines: 1
    property int belowActionTop: 12
    property alias belowActions: extraActions.data
    property bool showLinkAction: false      // the add-child button: pressedLink
    property bool showEditAction: false      // the edit button: pressedEdit
    property bool showChildrenAction: false  // the children button: pressedChildren
    property bool selectable: false
    property bool showCreatedAt: false
    property bool showLinkCount: false
    property bool showYearPrefix: false
    property bool sidebarMode: false

    signal pressedLink()
    signal pressedEdit()
    signal pressedChildren()
    signal pressedView()
    signal titleLinkTapped(string title)
    signal tagTapped(string name)
    signal referenceTapped(string title)

    readonly property int bodyLines: contentLines + (FeatureToggle.isLargeScreen ? 2 : 0)
    readonly property int titleLines: DisplayPrefs.cardTitleLines

    radius: Theme.radius
    color: Theme.cardColor
    clip: true
    implicitHeight: column.implicitHeight + 24

    TapHandler {
        onTapped: tile.pressedView()
    }

    ColumnLayout {
        id: column
        x: 16
        y: 12
        width: tile.width - 32
        spacing: 4

        Label {
            id: titleLabel
            objectName: "cardTitle"
            Layout.fillWidth: true
            text: tile.title
            font: S.bold(S.subtitle1).font
            color: S.subtitle1.color
            lineHeight: 1.6
            wrapMode: Text.Wrap
            maximumLineCount: tile.selectable || tile.titleLines >= 9999 ? Number.MAX_SAFE_INTEGER
                                                                         : tile.titleLines
            elide: Text.ElideRight
        }

        CardBodyText {
            id: body
            objectName: "cardBody"
            Layout.fillWidth: true
            visible: tile.content.length > 0
            text: tile.content
            font: S.cardContent.font
            color: S.cardContent.color
            accentColor: Theme.accent
            lineHeight: 1.7
            maximumLineCount: tile.selectable || tile.bodyLines >= 9999 ? 0 : tile.bodyLines
            withJump: true
            onReferenceTapped: title => tile.referenceTapped(title)
            onTapped: tile.pressedView()
        }

        // Parents.
        Flickable {
            objectName: "parentsRow"
            visible: !tile.sidebarMode && tile.fromTitles.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: parentsRow.implicitHeight
            contentWidth: parentsRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: parentsRow
                spacing: 6
                RelationGlyph { kind: "from"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    visible: tile.showLinkCount
                    text: tile.parentCount
                    font: S.caption.font
                    color: S.caption.color
                    opacity: 0.6
                    anchors.verticalCenter: parent.verticalCenter
                }
                Repeater {
                    model: tile.fromTitles
                    WCardFrom {
                        required property string modelData
                        title: modelData
                        onTapped: title => tile.titleLinkTapped(title)
                    }
                }
            }
        }

        // Children that are not also parents.
        Flickable {
            objectName: "childrenRow"
            visible: !tile.sidebarMode && tile.childTitles.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: childrenRow.implicitHeight
            contentWidth: childrenRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: childrenRow
                spacing: 6
                RelationGlyph { kind: "to"; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    visible: tile.showLinkCount
                    text: tile.childCount
                    font: S.caption.font
                    color: S.caption.color
                    opacity: 0.6
                    anchors.verticalCenter: parent.verticalCenter
                }
                Repeater {
                    model: tile.childTitles
                    WCardFrom {
                        required property string modelData
                        title: modelData
                        onTapped: title => tile.titleLinkTapped(title)
                    }
                }
            }
        }

        Item {
            visible: !tile.sidebarMode
            Layout.preferredHeight: tile.belowActionTop - 2 * column.spacing
        }

        // Actions, then tags and time at the right.
        RowLayout {
            objectName: "actionRow"
            visible: !tile.sidebarMode
            Layout.fillWidth: true
            spacing: 0
            Item { Layout.preferredWidth: 2 }
            WCardAction {
                objectName: "addChildAction"
                visible: tile.showLinkAction
                glyph: AddChildIcon { size: 18; color: Theme.textColor }
                onPressedAction: tile.pressedLink()
            }
            WCardAction {
                objectName: "editAction"
                visible: tile.showEditAction
                glyph: IconImage {
                    width: 22
                    height: 22
                    sourceSize: Qt.size(44, 44)
                    source: "qrc:/Cardloom/icons/pencil-outline.svg"
                    color: Theme.textColor
                }
                onPressedAction: tile.pressedEdit()
            }
            WCardAction {
                objectName: "childrenAction"
                visible: tile.showChildrenAction
                glyph: RelationGlyph { kind: "children"; size: 22; color: Theme.textColor }
                onPressedAction: tile.pressedChildren()
            }
            Row { id: extraActions }
            // Tags and time scroll sideways when they do not fit; a cut edge fades out.
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: tagRow.implicitHeight
                Flickable {
                    id: tagScroll
                    objectName: "tagScroll"
                    anchors.fill: parent
                    contentWidth: tagRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    // Right-aligned while it fits.
                    contentX: Math.max(0, contentWidth - width)
                    Row {
                        id: tagRow
                        x: Math.max(0, tagScroll.width - implicitWidth)
                        spacing: 6
                        Repeater {
                            model: tile.tags
                            WCardTag {
                                required property string modelData
                                objectName: "tagChip_" + modelData
                                name: modelData
                                onTapped: name => tile.tagTapped(name)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        Item { width: 6; height: 1 }
                        Label {
                            objectName: "cardTime"
                            text: TimeFormat.humanizedTime(tile.showCreatedAt ? tile.createdAt
                                                                              : tile.updatedAt,
                                                           tile.showYearPrefix)
                            font: S.caption.font
                            color: S.caption.color
                            opacity: 0.6
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                EdgeFade {
                    objectName: "tagFadeLeft"
                    anchors.left: parent.left
                    shown: tagScroll.contentX > 0.5
                    surface: tile.color
                }
                EdgeFade {
                    objectName: "tagFadeRight"
                    anchors.right: parent.right
                    shown: tagScroll.contentX < tagScroll.contentWidth - tagScroll.width - 0.5
                    surface: tile.color
                    mirrored: true
                }
            }
        }
    }
}
