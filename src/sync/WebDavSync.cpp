/*
 * Carries out the cloud backup over WebDAV on top of WebDavClient. init or _testConnect make a
 * client and check the server and folder; the backup, listing, restore and pruning operations then
 * use that shared client through requireClient. Every request's status is checked by expect, which
 * throws WebDavStatusError carrying the whole response; _testConnect turns that into the exception
 * types screens tell apart. Pruning deletes are started without being awaited and are counted in a
 * counter shared with them.
 */
#include "sync/WebDavSync.h"

#include "shell/Logger.h"
#include "shell/PreferenceStore.h"
#include "sync/BackupFileName.h"
#include "sync/DatabaseFiles.h"
#include "sync/PropfindParser.h"
#include "sync/SecretStore.h"
#include "sync/SqliteFileCheck.h"
#include "sync/SyncException.h"
#include "sync/WebDavClient.h"

#include <QFile>

#include <algorithm>

namespace {

// A request that did not get the answer it needed; carries the answer for the connection
// test to judge.
class WebDavStatusError : public SyncException {
public:
    WebDavStatusError(const QByteArray& method, const QUrl& url, const WebDavResponse& response)
        : SyncException(describe(method, url, response)), m_response(response) {}
    const WebDavResponse& response() const { return m_response; }

private:
    static QString describe(const QByteArray& method, const QUrl& url,
                            const WebDavResponse& response) {
        const QString target =
            QString::fromLatin1(method) + u' ' + url.toDisplayString(QUrl::RemoveUserInfo);
        if (!response.answered()) {
            return target + QStringLiteral(": ") + response.errorText;
        }
        return QStringLiteral("The server answered %1 to %2").arg(response.status).arg(target);
    }
    WebDavResponse m_response;
};

// Throws when the status is none of `statuses`; a status of 0 (no answer) never matches, since
// every list passed here holds only real HTTP codes.
void expect(const WebDavResponse& response, std::initializer_list<int> statuses,
            const QByteArray& method, const QUrl& url) {
    if (!response.is(statuses)) {
        throw WebDavStatusError(method, url, response);
    }
}

}  // namespace

WebDavSync::WebDavSync(PreferenceStore& preferences, SecretStore& secrets, DatabaseFiles& files)
    : m_preferences(preferences),
      m_secrets(secrets),
      m_files(files),
      m_timeoutMs(WebDavClient::kDefaultTimeoutMs) {}

WebDavSync::~WebDavSync() = default;

bool WebDavSync::is_config() const {
    return WebdavSyncConfig::isSaved(m_preferences);
}

// Also applies to a connection already made; later ones get it through makeClient.
void WebDavSync::setTimeout(int milliseconds) {
    m_timeoutMs = milliseconds;
    if (m_client) {
        m_client->setTimeout(milliseconds);
    }
}

std::shared_ptr<WebDavClient> WebDavSync::makeClient(const WebdavSyncConfig& config) const {
    auto client = std::make_shared<WebDavClient>(config.baseUrl(), config.webdavAccount,
                                                 config.webdavPassword);
    client->setTimeout(m_timeoutMs);
    return client;
}

std::shared_ptr<WebDavClient> WebDavSync::requireClient() const {
    if (!m_client) {
        throw SyncException(QStringLiteral("The WebDAV connection is not set up"));
    }
    return m_client;
}

// OPTIONS must answer 200; MKCOL on the folder accepts 201 (created) and 405, which WebDAV gives
// when the folder already exists.
QCoro::Task<void> WebDavSync::checkServer(std::shared_ptr<WebDavClient> client) {
    const WebDavResponse ping = co_await client->options();
    expect(ping, {200}, "OPTIONS", client->base());
    const WebDavResponse folder = co_await client->mkcol();
    expect(folder, {201, 405}, "MKCOL", client->base());
}

QCoro::Task<void> WebDavSync::init() {
    if (m_client) {
        co_return;
    }
    const std::optional<WebdavSyncConfig> config = co_await loadWebdavConfig();
    if (!config) {
        throw SyncException(QStringLiteral("The WebDAV settings or their password are not saved"));
    }
    auto client = makeClient(*config);
    // A failure here throws before the assignment below, so m_client stays null and is_init stays
    // false.
    co_await checkServer(client);
    m_client = client;
}

QCoro::Task<std::optional<WebdavSyncConfig>> WebDavSync::loadWebdavConfig() {
    co_return co_await WebdavSyncConfig::load(m_preferences, m_secrets);
}

QCoro::Task<void> WebDavSync::_saveConfig(WebdavSyncConfig config) {
    co_await WebdavSyncConfig::save(config, m_preferences, m_secrets);
}

QCoro::Task<void> WebDavSync::saveConfigAndTest(WebdavSyncConfig config) {
    co_await _saveConfig(config);
    co_await _testConnect(config);
}

QCoro::Task<void> WebDavSync::_testConnect(WebdavSyncConfig config) {
    auto client = makeClient(config);
    // Set before the check, so even a failed test leaves this connection in place and is_init
    // true.
    m_client = client;
    try {
        // Only WebDavStatusError is translated; any other exception passes through unchanged.
        co_await checkServer(client);
    } catch (const WebDavStatusError& error) {
        const WebDavResponse& response = error.response();
        // Checked before 401: an unanswered request has status 0, so the two cases never overlap.
        if (response.unreachable()) {
            throw ConnectFailedException();
        }
        if (response.status == 401) {
            throw UnAuthorizedException();
        }
        throw UnknownException(error.text());
    }
}

QCoro::Task<void> WebDavSync::moveWithFolder(std::shared_ptr<WebDavClient> client, QString from,
                                             QString to) {
    WebDavResponse moved = co_await client->move(from, to);
    // 409 means the destination's parent folder is missing; the folder is made and the move tried
    // once more.
    if (moved.status == 409) {
        // The destination's folder is missing: make it and move again.
        const qsizetype slash = to.lastIndexOf(u'/');
        // Example: "sub/x.db" has its last slash at 3, so the parent is "sub/"; a name without a
        // slash gives the empty name, which is the base folder.
        const QString parent = slash < 0 ? QString() : to.left(slash + 1);
        const WebDavResponse folder = co_await client->mkcol(parent);
        expect(folder, {201, 405}, "MKCOL", client->urlOf(parent));
        moved = co_await client->move(from, to);
    }
    // 201 (new), 204 (replaced) and 207 (multi-status) count as moved.
    expect(moved, {201, 204, 207}, "MOVE", client->urlOf(from));
}

QCoro::Task<qint64> WebDavSync::backupDatabase(bool forRestore) {
    auto client = requireClient();
    const QDateTime time = BackupFileName::now();
    const QString temporaryName = BackupFileName::temporaryName(time);
    const QString completeName = BackupFileName::completeName(time, forRestore);
    // Captures the client by shared pointer and the name by value, so the upload keeps working
    // even if m_client is replaced meanwhile.
    std::function<QCoro::Task<void>(QString)> send =
        [client, temporaryName](QString localPath) -> QCoro::Task<void> {
        // The OPTIONS on the file's address must answer 200 before the upload starts.
        const WebDavResponse ready = co_await client->options(temporaryName);
        expect(ready, {200}, "OPTIONS", client->urlOf(temporaryName));
        const WebDavResponse put = co_await client->put(temporaryName, localPath);
        expect(put, {200, 201, 204}, "PUT", client->urlOf(temporaryName));
    };
    co_await m_files.uploadDatabase(temporaryName, std::move(send));
    // The file is sent under a temporary name and only renamed once the whole upload succeeded, so
    // a broken upload never carries a complete name; leftover temporary files are removed by
    // deleteOldAndTempFiles.
    co_await moveWithFolder(client, temporaryName, completeName);
    // The time that named the file, in milliseconds since the epoch.
    co_return time.toMSecsSinceEpoch();
}

QCoro::Task<void> WebDavSync::deleteDetached(std::shared_ptr<WebDavClient> client, QString name) {
    // A copy of the shared counter, so decrementing stays valid even if the strategy is destroyed
    // first.
    const std::shared_ptr<int> pending = m_pendingDeletes;
    ++*pending;
    try {
        const WebDavResponse response = co_await client->remove(name);
        // 404 counts as done: the file is already gone.
        expect(response, {200, 204, 404}, "DELETE", client->urlOf(name));
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("Cannot delete a cloud backup file"),
                     {{QStringLiteral("name"), name},
                      {QStringLiteral("error"), QString::fromStdString(error.what())}});
    }
    // Reached after success and after a logged std::exception alike, so the count falls in both
    // cases.
    --*pending;
}

QCoro::Task<void> WebDavSync::deleteOldAndTempFiles() {
    auto client = requireClient();
    const QList<CloudFile> files = co_await listBackupFiles();
    QStringList complete;
    for (const CloudFile& file : files) {
        if (BackupFileName::isTemporary(file.name)) {
            // Started without being awaited; pendingDeletes counts it until it ends.
            deleteDetached(client, file.path);
        } else if (BackupFileName::isComplete(file.name)) {
            complete.append(file.path);
        }
    }
    // Only the first path in string order is deleted per call.
    if (complete.size() > kMaxCopies) {
        std::sort(complete.begin(), complete.end());
        logger.debug(QStringLiteral("Webdav sorted files: ") + complete.join(QLatin1String(", ")));
        deleteDetached(client, complete.first());
    }
}

QCoro::Task<QList<CloudFile>> WebDavSync::listBackupFiles() {
    auto client = requireClient();
    const WebDavResponse listing = co_await client->propfind();
    expect(listing, {207}, "PROPFIND", client->base());
    const QString basePath = client->base().path(QUrl::FullyDecoded);
    QList<CloudFile> files;
    for (const PropfindParser::Entry& entry : PropfindParser::parse(listing.body)) {
        QString path = entry.path;
        // Skips the listed folder itself, whether reported with or without its trailing slash, and
        // any folder inside it.
        if (entry.isCollection || path.endsWith(u'/') || path == basePath.chopped(1)) {
            continue;  // the folder itself, or a folder inside it
        }
        // Example: base path "/dav/cardloom/" and entry "/dav/cardloom/a.db" give "a.db"; an entry
        // outside the base keeps only its last segment.
        path = path.startsWith(basePath) ? path.mid(basePath.size())
                                         : path.mid(path.lastIndexOf(u'/') + 1);
        CloudFile file;
        file.path = path;
        file.name = path.mid(path.lastIndexOf(u'/') + 1);
        file.modifiedAt = entry.lastModified;
        files.append(file);
    }
    co_return files;
}

QCoro::Task<void> WebDavSync::restoreDatabase(CloudFile file) {
    auto client = requireClient();
    WebDavResponse download = co_await client->get(file.path);
    expect(download, {200}, "GET", client->urlOf(file.path));
    // The download is checked as an SQLite file before anything local is replaced; a problem
    // aborts the restore with the file's name in the message.
    const QString problem = SqliteFileCheck::problemOf(download.body);
    if (!problem.isEmpty()) {
        throw SyncException(file.name + QStringLiteral(": ") + problem);
    }
    co_await m_files.replaceDatabaseByBytes(download.body);
}
