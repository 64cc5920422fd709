#pragma once

#include <QString>

#include <stdexcept>

// Raised when a JSON form (a card, a tag, a project tree node...) holds a value of the wrong
// type or a date-time text that does not parse.
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};
