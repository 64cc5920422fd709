#pragma once

#include <QString>

#include <stdexcept>

// Every failure the store raises derives from StoreError; its what() is the message as UTF-8.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A failure reported by SQLite itself, with its primary and extended result codes.
class DatabaseError : public StoreError {
public:
    DatabaseError(const QString& message, int code, int extendedCode)
        : StoreError(message), m_code(code), m_extendedCode(extendedCode) {}
    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }

private:
    int m_code;
    int m_extendedCode;
};

// A value refused by the store's own column checks before it reached SQLite.
class InvalidDataError : public StoreError {
public:
    using StoreError::StoreError;
};
