import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Cardloom

// The WebDAV settings: host (empty for Nutstore; the copies go to "/cardloom" under it),
// account and password, and the button that saves and tests them. Greyed while backup is off.
ColumnLayout {
    id: form
    property alias controller: webdav
    spacing: 4
    enabled: webdav.formEnabled

    WebdavController {
        id: webdav
        onUnfocusForm: {
            hostField.focus = false
            accountField.focus = false
            passwordField.focus = false
            form.forceActiveFocus()
        }
    }
    Component.onCompleted: webdav.load()

    function submit() {
        if (!webdav.validate())
            return
        if (!webdav.insecureHost) {
            webdav.saveAndConnect()
            return
        }
        UserMessages.showSimpleDialog(Tr.t("Send the password unencrypted?"),
            Tr.t("@host is a plain http address: the account and the password travel in clear text. Use https where the server offers it.", { host: webdav.host.trim() }),
            function (close) {
                close()
                webdav.saveAndConnect()
            })
    }

    TextArea {
        id: hostField
        objectName: "webdavHostField"
        Layout.fillWidth: true
        placeholderText: Tr.t("WebDAV host")
        text: webdav.host
        onTextChanged: if (text !== webdav.host) webdav.host = text
        wrapMode: TextEdit.WrapAnywhere
        font.pixelSize: 14
        rightPadding: suffix.width + 8
        // One or two lines: Return moves on to the account.
        Keys.onReturnPressed: accountField.forceActiveFocus()
        Keys.onEnterPressed: accountField.forceActiveFocus()
        KeyNavigation.tab: accountField
        Label {
            id: suffix
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: hostField.bottomPadding
            text: webdav.folderSuffix
            color: Theme.secondaryTextColor
            font.pixelSize: 14
        }
    }
    Label {
        text: Tr.t("Leave empty for Nutstore")
        font.pixelSize: 12
        color: Theme.secondaryTextColor
    }
    Label {
        objectName: "insecureHostWarning"
        Layout.fillWidth: true
        visible: webdav.insecureHost
        text: Tr.t("Not encrypted (http): the password can be read on the way")
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: "#E65100"
    }

    TextField {
        id: accountField
        objectName: "webdavAccountField"
        Layout.fillWidth: true
        Layout.topMargin: 8
        placeholderText: Tr.t("WebDAV account")
        text: webdav.account
        onTextEdited: webdav.account = text
        onAccepted: passwordField.forceActiveFocus()
    }
    Label {
        objectName: "webdavAccountError"
        visible: webdav.accountError.length > 0
        text: Tr.t(webdav.accountError)
        font.pixelSize: 12
        color: "red"
    }

    TextField {
        id: passwordField
        objectName: "webdavPasswordField"
        Layout.fillWidth: true
        Layout.topMargin: 8
        placeholderText: Tr.t("WebDAV password")
        echoMode: TextInput.Password
        text: webdav.password
        onTextEdited: webdav.password = text
        onAccepted: if (webdav.buttonEnabled) form.submit()
    }
    Label {
        objectName: "webdavPasswordError"
        visible: webdav.passwordError.length > 0
        text: Tr.t(webdav.passwordError)
        font.pixelSize: 12
        color: "red"
    }

    Label {
        objectName: "nutstoreHint"
        Layout.topMargin: 4
        text: Tr.t("Nutstore requires generated webdav password")
        font.pixelSize: 12
        font.underline: hintArea.containsMouse
        color: Theme.accent
        MouseArea {
            id: hintArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: Qt.openUrlExternally(webdav.nutstoreHelpUrl)
        }
    }

    Button {
        objectName: "webdavSaveButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 12
        text: Tr.t(webdav.buttonLabel)
        enabled: webdav.buttonEnabled
        highlighted: true
        onClicked: form.submit()
    }
}
