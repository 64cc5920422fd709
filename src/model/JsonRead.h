#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Typed reads of JSON object members shared by the model's JSON forms. An absent or null
// member gives nothing; a member of another type raises JsonFormatError naming `what` and the
// key.
namespace JsonRead {

QString typeName(const QJsonValue& value);
[[noreturn]] void wrongType(const QString& what, const QString& key, const QString& expected,
                            const QJsonValue& value);

std::optional<QJsonValue> present(const QJsonObject& object, QLatin1StringView key);
std::optional<QString> text(const QString& what, const QJsonObject& object, QLatin1StringView key);
std::optional<double> number(const QString& what, const QJsonObject& object, QLatin1StringView key);
std::optional<bool> boolean(const QString& what, const QJsonObject& object, QLatin1StringView key);
// An ISO 8601 date-time text, read as local time.
std::optional<QDateTime> time(const QString& what, const QJsonObject& object,
                              QLatin1StringView key);

}  // namespace JsonRead
