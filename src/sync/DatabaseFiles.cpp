/*
 * Uploads the database and repeats when the live file changed during the read. The first
 * kLiveAttempts tries take whatever sourceForUpload gives; later ones force a temporary copy,
 * which cannot change.
 */
#include "sync/DatabaseFiles.h"

#include "shell/Logger.h"

#include <QFile>

namespace {

constexpr int kLiveAttempts = 2;

// Removes a copy of ours when the upload is over, however it ended.
struct CopyRemover {
    const DatabaseFiles::UploadSource& source;
    // Runs on leaving its scope, also when send throws, so a temporary copy never outlives its
    // attempt. A source not marked temporary is left in place.
    ~CopyRemover() {
        if (source.temporary) {
            QFile::remove(source.path);
        }
    }
};

}  // namespace

QCoro::Task<DatabaseFiles::UploadSource> DatabaseFiles::sourceForUpload(QString name) {
    UploadSource source;
    source.path = co_await copyDatabaseToTempDir(name);
    source.temporary = true;
    co_return source;
}

QCoro::Task<void> DatabaseFiles::uploadDatabase(QString name,
                                                std::function<QCoro::Task<void>(QString)> send) {
    for (int attempt = 1;; ++attempt) {
        UploadSource source;
        if (attempt <= kLiveAttempts) {
            source = co_await sourceForUpload(name);
        } else {
            source.path = co_await copyDatabaseToTempDir(name);
            source.temporary = true;
        }
        {
            CopyRemover remover{source};
            co_await send(source.path);
        }
        // An empty check means the source was a copy, so the upload stands. For example, tries 1
        // and 2 read a live file that was written meanwhile, and try 3 uses a copy and returns.
        if (!source.unchanged || source.unchanged()) {
            co_return;
        }
        logger.info(QStringLiteral("The database was written during its upload; uploading again"),
                    {{QStringLiteral("attempt"), QString::number(attempt)}});
    }
}
