import QtQuick
import QtQuick.Controls
import Cardloom

// The home page: every card, most recently updated first.
Item {
    id: page
    property HomeController homeController

    function closeDrawer() {}

    ListView {
        id: list
        objectName: "homeList"
        anchors.fill: parent
        topMargin: 58
        bottomMargin: 40
        model: page.homeController ? page.homeController.cards : null
        spacing: 0
        delegate: Pane {
            required property string title
            required property string content
            width: ListView.view.width
            Column {
                width: parent.width
                Label {
                    width: parent.width
                    text: title
                    font.bold: true
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    text: content
                    maximumLineCount: 3
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
            }
        }
        ScrollBar.vertical: ScrollBar {}
    }
}
