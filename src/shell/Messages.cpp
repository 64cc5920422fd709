/*
 * Looks texts up in the Messages translation context and fills @name placeholders in one
 * left-to-right scan of the template.
 */
#include "shell/Messages.h"

#include <QCoreApplication>

#include <algorithm>

namespace Messages {

QString t(const char* key) {
    return QCoreApplication::translate(kContext, key);
}

QString t(const QString& key) {
    // The key is passed as UTF-8, the encoding translate expects for its source text.
    return QCoreApplication::translate(kContext, key.toUtf8().constData());
}

QString t(const QString& key, const QVariantMap& params) {
    return fill(t(key), params);
}

QString fill(QString text, const QVariantMap& params) {
    if (params.isEmpty() || !text.contains(u'@')) {
        return text;
    }
    QStringList names = params.keys();
    // An empty name would match at every @, so it is dropped.
    names.removeAll(QString());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // One pass over the template, so a value that itself contains "@name" stays as it is.
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at)) {
        const QStringView rest = QStringView(text).mid(at + 1);
        const auto name = std::find_if(names.cbegin(), names.cend(),
                                       [&](const QString& n) { return rest.startsWith(n); });
        if (name == names.cend()) {
            // An @ followed by no known name is kept, and the search resumes just after it, so
            // "a@b" with only x given stays "a@b".
            ++at;
            continue;
        }
        out += QStringView(text).mid(from, at - from);
        out += params.value(*name).toString();
        // For "Hi @name!" with name Ann: at is 3, "Hi " and "Ann" are appended, and at jumps to 8,
        // so the tail "!" gives "Hi Ann!".
        at += 1 + name->size();
        from = at;
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace Messages
