import QtQuick
import Cardloom

// A text cut into marked runs ([{text, kind}], kind "plain", "hit" or "tag"): hits in red, the
// tag sign in green. One line with an ellipsis, unless `multiLine`.
Text {
    id: marked
    property var runs: []
    property bool multiLine: false

    readonly property color hitColor: Theme.dark ? "#ff6e6e" : "#e53935"
    readonly property color tagColor: Theme.dark ? "#69f0ae" : "#2e7d32"

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                   .replace(/"/g, "&quot;").replace(/\n/g, "<br>").replace(/  /g, " &nbsp;")
    }

    textFormat: Text.StyledText
    wrapMode: multiLine ? Text.Wrap : Text.NoWrap
    elide: multiLine ? Text.ElideNone : Text.ElideRight
    maximumLineCount: multiLine ? 1000 : 1
    text: {
        let out = ""
        for (const run of (runs || [])) {
            const text = marked.escaped(run.text)
            if (run.kind === "hit")
                out += "<font color=\"" + marked.hitColor + "\">" + text + "</font>"
            else if (run.kind === "tag")
                out += "<font color=\"" + marked.tagColor + "\">" + text + "</font>"
            else
                out += text
        }
        return out
    }
}
