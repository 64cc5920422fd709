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
    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    virtual QCoro::Task<void> write(const QString& key, const QString& secret) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<void> remove(const QString& key) = 0;
};

// The store could not be reached or refused the operation. The text never holds the secret.
class SecretStoreError : public std::runtime_error {
public:
    SecretStoreError(const QString& text, bool unavailable)
        : std::runtime_error(text.toStdString()), m_text(text), m_unavailable(unavailable) {}
    QString text() const { return m_text; }
    // No secret store exists on this system (rather than a failure of one that does).
    bool unavailable() const { return m_unavailable; }

private:
    QString m_text;
    bool m_unavailable;
};
