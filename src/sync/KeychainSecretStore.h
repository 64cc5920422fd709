#pragma once

#include "sync/SecretStore.h"

// The secret store through QtKeychain, with every entry under one service name. Insecure
// fallbacks (a clear-text file when no store is running) stay off.
class KeychainSecretStore : public SecretStore {
public:
    static constexpr const char* kDefaultService = "Cardloom";

    explicit KeychainSecretStore(const QString& service = QString::fromLatin1(kDefaultService));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};
