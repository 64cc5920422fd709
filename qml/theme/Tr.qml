pragma Singleton
import QtQml
import Cardloom

// Every text the interface shows goes through here: `Tr.t("Settings")`, or with placeholders
// `Tr.t("Project @project already created", {project: name})`. A binding that calls it is
// evaluated again when the language changes.
QtObject {
    readonly property int revision: Language.revision

    function t(key, params) {
        revision  // makes the calling binding depend on the language
        let text = qsTranslate("Messages", key)
        if (params === undefined || params === null || text.indexOf("@") < 0)
            return text
        // Longer names first, in one pass, so "@projectName" is not read as "@project".
        const names = Object.keys(params).filter(n => n.length > 0)
                                         .sort((a, b) => b.length - a.length)
        let out = ""
        let from = 0
        let at = text.indexOf("@")
        while (at >= 0) {
            const name = names.find(n => text.startsWith(n, at + 1))
            if (name === undefined) {
                at = text.indexOf("@", at + 1)
                continue
            }
            out += text.substring(from, at) + String(params[name])
            from = at + 1 + name.length
            at = text.indexOf("@", from)
        }
        return out + text.substring(from)
    }
}
