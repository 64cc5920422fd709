#pragma once

#include <QString>
#include <QVariantMap>

// The interface's one translation table. Every user-visible text is an English key; in Chinese
// the key is looked up in the "Messages" context of the installed translator, otherwise (and for
// a key without an entry) the key itself is shown. QML reaches the same table through the `Tr`
// singleton, so a key reads the same wherever it is used.
namespace Messages {

inline constexpr const char* kContext = "Messages";

QString t(const char* key);
QString t(const QString& key);

// Translates, then replaces every "@name" placeholder by the value of the parameter `name`.
QString t(const QString& key, const QVariantMap& params);

// The placeholder step alone. Longer names are replaced first, so "@projectName" is not taken
// for "@project" followed by "Name".
QString fill(QString text, const QVariantMap& params);

}  // namespace Messages
