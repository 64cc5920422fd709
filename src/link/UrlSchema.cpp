/*
 * Builds the application's own card and tag links and checks whether an id could name one of ours.
 */
#include "link/UrlSchema.h"

namespace UrlSchema {
namespace {

QString linkTo(const char* host, const QString& id) {
    return QStringLiteral("%1://%2?id=%3")
        .arg(QLatin1String(kScheme), QLatin1String(host),
             QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

}  // namespace

QString get_card_url(const QString& cardId) {
    return linkTo(kCardsHost, cardId);
}

QString get_tag_url(const QString& tagId) {
    return linkTo(kTagsHost, tagId);
}

bool isPlausibleId(const QString& id) {
    // Lengths count UTF-16 units, and only ASCII letters, digits, "_" and "-" pass: accented
    // letters fail.
    if (id.isEmpty() || id.size() > 64) {
        return false;
    }
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace UrlSchema
