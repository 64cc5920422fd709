/*
 * Typed reads of single JSON object members. present() turns an absent, null or undefined member
 * into nothing. text, number and boolean then check the type and raise JsonFormatError through
 * wrongType on a mismatch. time reads a string and parses it with IsoDateTime.
 */
#include "model/JsonRead.h"

#include "model/IsoDateTime.h"
#include "model/JsonFormatError.h"

namespace JsonRead {

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return QStringLiteral("bool");
        case QJsonValue::Double:
            return QStringLiteral("number");
        case QJsonValue::String:
            return QStringLiteral("string");
        case QJsonValue::Array:
            return QStringLiteral("array");
        case QJsonValue::Object:
            return QStringLiteral("object");
        // Undefined, like any value outside the listed cases, is named "undefined".
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("undefined");
}

void wrongType(const QString& what, const QString& key, const QString& expected,
               const QJsonValue& value) {
    // For example: MetaCard "tags": expected array, got number.
    throw JsonFormatError(
        QStringLiteral("%1 \"%2\": expected %3, got %4").arg(what, key, expected, typeName(value)));
}

std::optional<QJsonValue> present(const QJsonObject& object, QLatin1StringView key) {
    const auto it = object.constFind(key);
    // A written null and a missing key read the same.
    if (it == object.constEnd() || it->isNull() || it->isUndefined())
        return std::nullopt;
    return *it;
}

std::optional<QString> text(const QString& what, const QJsonObject& object, QLatin1StringView key) {
    const auto value = present(object, key);
    if (!value)
        return std::nullopt;
    // wrongType never returns, so no value is read from a member of another type.
    if (!value->isString())
        wrongType(what, key, QStringLiteral("string"), *value);
    return value->toString();
}

std::optional<double> number(const QString& what, const QJsonObject& object,
                             QLatin1StringView key) {
    const auto value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble())
        wrongType(what, key, QStringLiteral("number"), *value);
    return value->toDouble();
}

std::optional<bool> boolean(const QString& what, const QJsonObject& object, QLatin1StringView key) {
    const auto value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        wrongType(what, key, QStringLiteral("bool"), *value);
    return value->toBool();
}

std::optional<QDateTime> time(const QString& what, const QJsonObject& object,
                              QLatin1StringView key) {
    // A date-time member that is not a string raises the string type error from text().
    const auto value = text(what, object, key);
    if (!value)
        return std::nullopt;
    auto parsed = IsoDateTime::parse(*value);
    // This message includes the offending text itself, unlike the type errors.
    if (!parsed)
        throw JsonFormatError(
            QStringLiteral("%1 \"%2\": not an ISO 8601 date-time: %3").arg(what, key, *value));
    return parsed;
}

}  // namespace JsonRead
