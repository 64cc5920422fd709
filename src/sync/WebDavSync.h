#pragma once

#include "sync/ISyncStrategy.h"
#include "sync/WebdavSyncConfig.h"

#include <QPointer>

#include <memory>
#include <optional>

class DatabaseFiles;
class PreferenceStore;
class SecretStore;
class WebDavClient;

// The backup copies in one folder ("cardloom") of a WebDAV server. One connection per process,
// shared by every operation.
class WebDavSync : public ISyncStrategy {
public:
    static constexpr int kMaxCopies = 25;
    static constexpr int kCheckIntervalSeconds = 15;

    WebDavSync(PreferenceStore& preferences, SecretStore& secrets, DatabaseFiles& files);
    ~WebDavSync() override;

    bool is_init() const override { return m_client != nullptr; }
    bool is_config() const override;
    // When no connection exists and settings are saved: connects with them, checks the server
    // and makes sure the folder exists. The connection is kept only when all that worked, so
    // that a later start tries again.
    QCoro::Task<void> init() override;
    QCoro::Task<qint64> backupDatabase(bool forRestore = false) override;
    QCoro::Task<void> deleteOldAndTempFiles() override;
    QCoro::Task<QList<CloudFile>> listBackupFiles() override;
    QCoro::Task<void> restoreDatabase(CloudFile file) override;
    int checkSyncInterval() const override { return kCheckIntervalSeconds; }

    // Saves the settings, then tests them. The settings stay saved when the test fails.
    QCoro::Task<void> saveConfigAndTest(WebdavSyncConfig config);
    QCoro::Task<void> _saveConfig(WebdavSyncConfig config);
    // Makes a connection from `config` the strategy's connection (whatever the outcome), then
    // checks the server and the folder. No answer: ConnectFailedException; 401:
    // UnAuthorizedException; anything else: UnknownException with the error's text.
    QCoro::Task<void> _testConnect(WebdavSyncConfig config);
    // The saved settings with their password; none when absent.
    QCoro::Task<std::optional<WebdavSyncConfig>> loadWebdavConfig();

    // The running connection (tests watch its uploads); null before one exists.
    std::shared_ptr<WebDavClient> client() const { return m_client; }
    // Deletions started by the pruning and not finished yet (a program about to end waits
    // for them).
    int pendingDeletes() const { return *m_pendingDeletes; }

    // How long requests may stall before they fail (tests use short ones).
    void setTimeout(int milliseconds);

private:
    std::shared_ptr<WebDavClient> makeClient(const WebdavSyncConfig& config) const;
    std::shared_ptr<WebDavClient> requireClient() const;
    static QCoro::Task<void> checkServer(std::shared_ptr<WebDavClient> client);
    static QCoro::Task<void> moveWithFolder(std::shared_ptr<WebDavClient> client, QString from,
                                            QString to);
    // Deletes `name` without anyone waiting for it; a failure is logged.
    QCoro::Task<void> deleteDetached(std::shared_ptr<WebDavClient> client, QString name);

    PreferenceStore& m_preferences;
    SecretStore& m_secrets;
    DatabaseFiles& m_files;
    // Shared with running operations, which keep theirs when a new one replaces it.
    std::shared_ptr<WebDavClient> m_client;
    int m_timeoutMs;
    // Shared with the deletions, which may outlive the strategy.
    std::shared_ptr<int> m_pendingDeletes = std::make_shared<int>(0);
};
