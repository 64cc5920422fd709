/*
 * Turns the saved WebDAV settings into request URLs and a secret-store key, and moves them between
 * a preference map and the secret store. hostUrl normalizes the typed host, realWebdavHost and
 * baseUrl build on it, and secretKeyFor keys the password by account and that normalized folder
 * URL, so two spellings of one host share one entry. The load and save coroutines handle the map
 * first and pass the password through SecretStore under secretKey(). load also moves a password
 * that is still in the map into the secret store.
 */
#include "sync/WebdavSyncConfig.h"

#include "shell/Logger.h"
#include "shell/PreferenceStore.h"
#include "sync/SecretStore.h"
#include "sync/SyncException.h"

#include <QHostAddress>

namespace {

constexpr const char* kSyncType = "syncType";
constexpr const char* kSyncName = "syncName";
constexpr const char* kHost = "webdavHost";
constexpr const char* kAccount = "webdavAccount";
constexpr const char* kPassword = "webdavPassword";

// Gives the text under key, or none when the key is missing or holds a non-string value; a number
// stored as "webdavHost", for example, makes fromMap reject the whole map.
std::optional<QString> textOf(const QVariantMap& map, const char* key) {
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

QUrl hostUrl(const QString& host) {
    QString text = host.trimmed();
    if (text.isEmpty()) {
        text = QString::fromLatin1(WebdavSyncConfig::kNutstoreHost);
    } else if (!text.contains(QLatin1String("://"))) {
        text.prepend(QLatin1String("https://"));
    }
    QUrl url(text, QUrl::TolerantMode);
    // Credentials, query and fragment are dropped, so they never reach request URLs or the
    // secret-store key.
    url.setUserInfo({});
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool isThisMachine(const QString& host) {
    const QString name = host.toLower();
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"))) {
        return true;
    }
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

WebdavSyncConfig WebdavSyncConfig::trimmed() const {
    WebdavSyncConfig copy = *this;
    copy.webdavHost = webdavHost.trimmed();
    copy.webdavAccount = webdavAccount.trimmed();
    copy.webdavPassword = webdavPassword.trimmed();
    return copy;
}

QUrl WebdavSyncConfig::realWebdavHost() const {
    QUrl url = hostUrl(webdavHost);
    QString path = url.path(QUrl::FullyDecoded);
    // Stripping every trailing slash keeps exactly one before the folder: /dav/, /dav and /dav//
    // all give /dav/ followed by kFolderName, and an empty path gives / followed by kFolderName.
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    url.setPath(path + u'/' + QLatin1String(kFolderName), QUrl::DecodedMode);
    return url;
}

QUrl WebdavSyncConfig::baseUrl() const {
    QUrl url = realWebdavHost();
    // The trailing slash makes relative request paths resolve inside the folder rather than
    // replace its last segment.
    url.setPath(url.path(QUrl::FullyDecoded) + u'/', QUrl::DecodedMode);
    return url;
}

bool WebdavSyncConfig::sendsPasswordInClear() const {
    // Works on the normalized URL, so a host typed without a scheme counts as https and never
    // reports clear text.
    const QUrl url = hostUrl(webdavHost);
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           !isThisMachine(url.host());
}

QString WebdavSyncConfig::secretKeyFor(const QString& host, const QString& account) {
    WebdavSyncConfig config;
    config.webdavHost = host;
    return QStringLiteral("webdav:") + account.trimmed() + u'@' +
           config.realWebdavHost().toString(QUrl::FullyEncoded);
}

QString WebdavSyncConfig::secretKey() const {
    return secretKeyFor(webdavHost, webdavAccount);
}

QVariantMap WebdavSyncConfig::toMap() const {
    return {{QLatin1String(kSyncType), syncType},
            {QLatin1String(kSyncName), syncName},
            {QLatin1String(kHost), webdavHost},
            {QLatin1String(kAccount), webdavAccount}};
}

// syncType is not read, so the default type stays; a missing or non-text password leaves it empty.
std::optional<WebdavSyncConfig> WebdavSyncConfig::fromMap(const QVariantMap& map) {
    const auto name = textOf(map, kSyncName);
    const auto host = textOf(map, kHost);
    const auto account = textOf(map, kAccount);
    if (!name || !host || !account) {
        return std::nullopt;
    }
    WebdavSyncConfig config;
    config.syncName = *name;
    config.webdavHost = *host;
    config.webdavAccount = *account;
    config.webdavPassword = textOf(map, kPassword).value_or(QString());
    return config;
}

// Checks only that the map exists; a map that fromMap would reject still counts as saved.
bool WebdavSyncConfig::isSaved(const PreferenceStore& preferences) {
    return preferences.getMap(QLatin1String(kPreferenceKey)).has_value();
}

std::optional<WebdavSyncConfig> WebdavSyncConfig::loadWithoutPassword(
    const PreferenceStore& preferences) {
    const auto map = preferences.getMap(QLatin1String(kPreferenceKey));
    if (!map) {
        return std::nullopt;
    }
    auto config = fromMap(*map);
    if (config) {
        config->webdavPassword.clear();
    }
    return config;
}

QCoro::Task<std::optional<WebdavSyncConfig>> WebdavSyncConfig::load(PreferenceStore& preferences,
                                                                    SecretStore& secrets) {
    const auto map = preferences.getMap(QLatin1String(kPreferenceKey));
    if (!map) {
        co_return std::nullopt;
    }
    auto config = fromMap(*map);
    if (!config) {
        co_return std::nullopt;
    }
    // The password is written under secretKey() before it is removed from the map, so a failed
    // write leaves the map unchanged for the next start. In both cases the config returned carries
    // the map's password.
    if (map->contains(QLatin1String(kPassword))) {
        // Settings written before the secret store was used: move the password there.
        try {
            const QString key = config->secretKey();
            co_await secrets.write(key, config->webdavPassword);
            QVariantMap rest = *map;
            rest.remove(QLatin1String(kPassword));
            preferences.setValue(QLatin1String(kPreferenceKey), rest);
            preferences.flush();
            logger.info("Moved the WebDAV password into the secret store");
        } catch (const SecretStoreError& error) {
            // Nowhere else is safer than where it already is; try again at the next start.
            logger.error("Cannot move the WebDAV password into the secret store",
                         {{QStringLiteral("error"), error.text()}});
        }
        co_return config;
    }
    const QString key = config->secretKey();
    // Errors from read reach the caller. An absent entry makes the whole load return none rather
    // than settings without a password.
    const std::optional<QString> password = co_await secrets.read(key);
    if (!password) {
        co_return std::nullopt;
    }
    config->webdavPassword = *password;
    co_return config;
}

QCoro::Task<void> WebdavSyncConfig::save(WebdavSyncConfig config, PreferenceStore& preferences,
                                         SecretStore& secrets) {
    // Read before the map is overwritten, because the earlier key is needed to remove the old
    // entry afterwards.
    const auto earlier = loadWithoutPassword(preferences);
    preferences.setValue(QLatin1String(kPreferenceKey), config.toMap());
    preferences.flush();
    try {
        const QString key = config.secretKey();
        co_await secrets.write(key, config.webdavPassword);
    } catch (const SecretStoreError& error) {
        logger.error("Cannot keep the WebDAV password in the secret store",
                     {{QStringLiteral("error"), error.text()}});
        throw SyncException(syncText("No secret store is available to keep the password"));
    }
    // Only a different key is removed, since with the same key the write above has already
    // replaced the password. A failed removal is logged and not rethrown.
    if (earlier && earlier->secretKey() != config.secretKey()) {
        try {
            const QString earlierKey = earlier->secretKey();
            co_await secrets.remove(earlierKey);
        } catch (const SecretStoreError& error) {
            logger.error("Cannot remove the password of earlier WebDAV settings",
                         {{QStringLiteral("error"), error.text()}});
        }
    }
}
