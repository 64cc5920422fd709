/*
 * Reads, writes and removes secrets through QtKeychain jobs under one service name. Each method
 * owns a new job through a unique_ptr whose deleter calls deleteLater. It runs the job to its end
 * with finish and turns an error code into a SecretStoreError.
 */
#include "sync/KeychainSecretStore.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs a keychain job to its end; some back ends finish it inside start().
QCoro::Task<void> finish(QKeychain::Job* job) {
    // Auto-delete is off so the job survives its finished signal and its error can still be read
    // afterwards; the unique_ptr owns it instead.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&done] { done = true; });
    job->start();
    // A job that already finished inside start() will not emit finished again, so awaiting it
    // would never resume.
    if (!done) {
        co_await qCoro(job, &QKeychain::Job::finished);
    }
}

[[noreturn]] void fail(const QKeychain::Job& job, const char* what) {
    throw SecretStoreError(QStringLiteral("%1 (%2)").arg(QLatin1String(what), job.errorString()));
}

struct JobDeleter {
    void operator()(QObject* job) const { job->deleteLater(); }
};

}  // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service) : m_service(service) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    std::unique_ptr<QKeychain::ReadPasswordJob, JobDeleter> job(
        new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    co_await finish(job.get());
    // A missing entry is not an error: the caller gets none.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        fail(*job, "Cannot read from the secret store");
    }
    co_return job->textData();
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString secret) {
    std::unique_ptr<QKeychain::WritePasswordJob, JobDeleter> job(
        new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(secret);
    co_await finish(job.get());
    if (job->error() != QKeychain::NoError) {
        fail(*job, "Cannot write to the secret store");
    }
}

QCoro::Task<void> KeychainSecretStore::remove(QString key) {
    std::unique_ptr<QKeychain::DeletePasswordJob, JobDeleter> job(
        new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    co_await finish(job.get());
    // Removing an entry that does not exist counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        fail(*job, "Cannot remove from the secret store");
    }
}
