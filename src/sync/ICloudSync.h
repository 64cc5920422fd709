#pragma once

#include "sync/ISyncStrategy.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

class DatabaseFiles;
class ICloud;

// The backup copies in one folder of the application's cloud container. Needs no settings:
// the account of the device is the identity.
class ICloudSync : public ISyncStrategy {
public:
    static constexpr int kMaxCopies = 20;
    static constexpr int kCheckIntervalSeconds = 5;
    static constexpr const char* kFolder = "Backups";

    ICloudSync(ICloud& cloud, DatabaseFiles& files);
    ~ICloudSync() override;

    bool is_init() const override { return m_ready; }
    bool is_config() const override { return true; }
    // Marks the container usable; whether it is was tested when the user chose it.
    QCoro::Task<void> init() override;
    QCoro::Task<qint64> backupDatabase(bool forRestore = false) override;
    QCoro::Task<void> deleteOldAndTempFiles() override;
    QCoro::Task<QList<CloudFile>> listBackupFiles() override;
    QCoro::Task<void> restoreDatabase(CloudFile file) override;
    int checkSyncInterval() const override { return kCheckIntervalSeconds; }

    // None when the container can be listed, else the error's text.
    QCoro::Task<std::optional<QString>> testConnect();

private:
    static QCoro::Task<void> deleteDetached(ICloud* cloud, QString path);
    QString downloadFolder();

    ICloud& m_cloud;
    DatabaseFiles& m_files;
    bool m_ready = false;
    std::unique_ptr<QTemporaryDir> m_downloads;
};
