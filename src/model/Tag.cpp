/*
 * Converts a Tag to and from a JSON object and into a one-line text. Times are written through
 * IsoDateTime, and an unset (invalid) time becomes JSON null or the word null, so a tag written by
 * toJson and read back by fromJson keeps its unset times unset.
 */
#include "model/Tag.h"

#include "model/IsoDateTime.h"
#include "model/JsonRead.h"

namespace {

QJsonValue timeToJson(const QDateTime& time) {
    if (!time.isValid())
        return QJsonValue::Null;
    return IsoDateTime::format(time);
}

QString timeToText(const QDateTime& time) {
    // Unlike timeToJson, this always returns text, so each field of toString has something to
    // show.
    return time.isValid() ? IsoDateTime::format(time) : QStringLiteral("null");
}

}  // namespace

QJsonObject Tag::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("name"), name);
    object.insert(QLatin1StringView("count"), count);
    object.insert(QLatin1StringView("createdAt"), timeToJson(createdAt));
    object.insert(QLatin1StringView("updatedAt"), timeToJson(updatedAt));
    return object;
}

Tag Tag::fromJson(const QJsonObject& object) {
    const QString what = QStringLiteral("Tag");
    Tag tag;
    tag.id = JsonRead::text(what, object, QLatin1StringView("id")).value_or(QString());
    tag.name = JsonRead::text(what, object, QLatin1StringView("name")).value_or(QString());
    // The number read is cast to qint64, and an absent count stays 0.
    tag.count = qint64(JsonRead::number(what, object, QLatin1StringView("count")).value_or(0));
    tag.createdAt =
        JsonRead::time(what, object, QLatin1StringView("createdAt")).value_or(QDateTime());
    tag.updatedAt =
        JsonRead::time(what, object, QLatin1StringView("updatedAt")).value_or(QDateTime());
    return tag;
}

QString Tag::toString() const {
    return QStringLiteral("Tag{id: ") + id + QStringLiteral(", name: ") + name +
           QStringLiteral(", createdAt: ") + timeToText(createdAt) +
           QStringLiteral(", updatedAt: ") + timeToText(updatedAt) + u'}';
}
