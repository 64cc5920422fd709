import QtQuick
import QtQuick.Controls
import Cardloom

// "/privacy_policy": the privacy policy of the application, shown in the app itself.
Page {
    id: screen
    objectName: "privacyPolicyScreen"
    property var controller
    property var argument

    background: Rectangle { color: Theme.background }

    header: WAppBar {
        objectName: "privacyPolicyBar"
        title: Tr.t("User Agreement and Privacy Policy")
        titleSpacing: 4
        leading: [
            ToolButton {
                objectName: "backButton"
                focusPolicy: Qt.NoFocus
                icon.color: Theme.textColor
                icon.source: "qrc:/Cardloom/icons/arrow-left.svg"
                onClicked: Router.back()
            }
        ]
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Label {
            objectName: "policyText"
            width: Math.min(scroll.availableWidth - 32, 760)
            x: (scroll.availableWidth - width) / 2
            topPadding: 8
            bottomPadding: 32
            text: PrivacyPolicy.text
            textFormat: Text.MarkdownText
            wrapMode: Text.Wrap
            color: Theme.textColor
            linkColor: Theme.accent
            font.pixelSize: 15
            lineHeight: 1.3
            onLinkActivated: link => Qt.openUrlExternally(link)
        }
    }
}
