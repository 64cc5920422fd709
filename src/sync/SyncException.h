#pragma once

#include <QString>

#include <stdexcept>

// The failures of the cloud backup strategies. `text()` is what the user reads: the message
// through the translation table, or the underlying error's own words.
class SyncException : public std::runtime_error {
public:
    explicit SyncException(const QString& text);
    // The text in the interface language.
    virtual QString text() const { return m_text; }

private:
    QString m_text;
};

// The server refused the account or the password (HTTP 401).
class UnAuthorizedException : public SyncException {
public:
    static constexpr const char* kMessage = "Account or password is wrong";
    UnAuthorizedException();
    QString text() const override;
};

// No answer from the server: connection refused, unknown host, time-out.
class ConnectFailedException : public SyncException {
public:
    static constexpr const char* kMessage = "Failed to connect to service";
    ConnectFailedException();
    QString text() const override;
};

// Any other failure; carries the underlying error's text.
class UnknownException : public SyncException {
public:
    using SyncException::SyncException;
};

// A text of the cloud backup in the interface language (the "Messages" table).
QString syncText(const char* key);
