#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// The operating system's store of secrets (key chain, credential manager, Secret Service).
// Secrets never go anywhere else: when the store is unavailable, the operations fail.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret kept under `key`, none when there is no such entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString secret) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// The store could not be reached or refused the operation. The text never holds the secret.
class SecretStoreError : public std::runtime_error {
public:
    explicit SecretStoreError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
