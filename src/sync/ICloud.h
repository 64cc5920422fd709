#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The application's own cloud document container, as the iCloud backup uses it. Paths are
// relative to the container.
class ICloud {
public:
    struct File {
        QString relativePath;
        qint64 size = 0;
        QDateTime creationDate;
        QDateTime changeDate;
    };
    // Download progress, 0 to 1.
    using Progress = std::function<void(double)>;

    virtual ~ICloud() = default;

    // None when the container can be listed, else the error's text.
    virtual QCoro::Task<std::optional<QString>> testConnect() = 0;
    // Every file of the container.
    virtual QCoro::Task<QList<File>> listFiles() = 0;
    // Copies the local file to `cloudPath`; completes when the container has it.
    virtual QCoro::Task<void> upload(QString localPath, QString cloudPath) = 0;
    // Renames the file within its folder.
    virtual QCoro::Task<void> rename(QString cloudPath, QString newName) = 0;
    virtual QCoro::Task<void> remove(QString cloudPath) = 0;
    // Fetches the file to `localPath`, reporting progress; completes when the download ends.
    // A file the container cannot deliver leaves nothing at `localPath`.
    virtual QCoro::Task<void> download(QString cloudPath, QString localPath, Progress progress) = 0;
};
