#include "model/MetaCardReference.h"

#include "model/JsonRead.h"

#include <QHashFunctions>

QJsonObject MetaCardReference::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("title"), title);
    return object;
}

MetaCardReference MetaCardReference::fromJson(const QJsonObject& object) {
    const QString what = QStringLiteral("MetaCardReference");
    return MetaCardReference{
        .id = JsonRead::text(what, object, QLatin1StringView("id")).value_or(QString()),
        .title = JsonRead::text(what, object, QLatin1StringView("title")).value_or(QString())};
}

QString MetaCardReference::toString() const {
    return QStringLiteral("MetaCardReference{id: ") + id + QStringLiteral(", title: ") + title +
           u'}';
}

size_t qHash(const MetaCardReference& reference, size_t seed) noexcept {
    return qHashMulti(seed, reference.id, reference.title);
}
