import QtQuick
import QtQuick.Controls
import Cardloom

// The consent prompt of the consent mode: shown once after the first frame while the user has
// not agreed; only its two buttons close it. The texts are Chinese in every language.
Dialog {
    id: prompt
    objectName: "consentPrompt"
    property alias window: consent.window
    readonly property alias controller: consent
    // Neither a tap outside, Escape nor the back key closes it.
    readonly property bool closedByButtonsOnly: true

    modal: true
    closePolicy: Popup.NoAutoClose
    title: "用户须知"
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    background: PopupSurface {}

    ConsentController {
        id: consent
        onShowRequested: prompt.open()
        onCloseRequested: prompt.close()
    }

    Label {
        objectName: "consentText"
        width: prompt.availableWidth
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        linkColor: Theme.accent
        lineHeight: 1.3
        text: "欢迎使用卡织笔记！卡织笔记在使用过程中可能需要联网，并可能向你申请必要的权限。"
              + "请你在使用前仔细阅读并同意"
              + "<a href=\"user_agreement\">《用户协议》</a>和"
              + "<a href=\"privacy\">《隐私政策》</a>，"
              + "了解你的用户权益及相关使用数据的处理办法。"
        onLinkActivated: link => {
            if (link === "user_agreement")
                consent.openUserAgreement()
            else if (link === "privacy")
                consent.openPrivacy()
        }
        HoverHandler {
            cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "consentDisagreeButton"
            text: "不同意并退出"
            flat: true
            opacity: 0.6
            onClicked: consent.disagree()
        }
        Button {
            objectName: "consentAgreeButton"
            text: "同意"
            flat: true
            highlighted: true
            onClicked: consent.agree()
        }
    }
}
