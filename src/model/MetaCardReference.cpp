/*
 * Builds the shared id-and-title record of a reference, writes and reads its JSON form, and hashes
 * it by its texts.
 */
#include "model/MetaCardReference.h"

#include "model/JsonRead.h"

#include <QHashFunctions>

// This always allocates a record, even for empty texts, so isNull() is false afterwards.
MetaCardReference::MetaCardReference(QString id, QString title) {
    auto* data = new Data;
    data->id = std::move(id);
    data->title = std::move(title);
    d.reset(data);
}

// The static outlives every call, so id() and title() can return a reference to it for a null
// reference.
const QString& MetaCardReference::empty() {
    static const QString none;
    return none;
}

QJsonObject MetaCardReference::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id());
    object.insert(QLatin1StringView("title"), title());
    return object;
}

MetaCardReference MetaCardReference::fromJson(const QJsonObject& object) {
    const QString what = QStringLiteral("MetaCardReference");
    return MetaCardReference(
        JsonRead::text(what, object, QLatin1StringView("id")).value_or(QString()),
        JsonRead::text(what, object, QLatin1StringView("title")).value_or(QString()));
}

QString MetaCardReference::toString() const {
    return QStringLiteral("MetaCardReference{id: ") + id() + QStringLiteral(", title: ") + title() +
           u'}';
}

// Hashing the texts rather than the record keeps equal hashes for references that operator== finds
// equal by text.
size_t qHash(const MetaCardReference& reference, size_t seed) noexcept {
    return qHashMulti(seed, reference.id(), reference.title());
}
