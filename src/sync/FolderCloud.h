#pragma once

#include "sync/ICloud.h"

// The cloud container as a plain folder: where the platform has no cloud document storage of
// its own, every step of the cloud-folder backup still runs against real files.
class FolderCloud : public ICloud {
public:
    explicit FolderCloud(const QString& rootPath);

    QString rootPath() const { return m_root; }

    QCoro::Task<std::optional<QString>> testConnect() override;
    QCoro::Task<QList<File>> listFiles() override;
    QCoro::Task<void> upload(QString localPath, QString cloudPath) override;
    QCoro::Task<void> rename(QString cloudPath, QString newName) override;
    QCoro::Task<void> remove(QString cloudPath) override;
    QCoro::Task<void> download(QString cloudPath, QString localPath, Progress progress) override;

private:
    // The absolute path of a path in the container; fails for one that leaves it.
    QString absolute(const QString& cloudPath) const;

    QString m_root;
};
