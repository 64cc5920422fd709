#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

class PreferenceStore;
class SecretStore;

// The saved WebDAV settings. The preference "sync_config" keeps every field but the password,
// which lives in the secret store under an entry named after the account and the folder.
struct WebdavSyncConfig {
    static constexpr const char* kPreferenceKey = "sync_config";
    // The folder every copy goes to, under the host's address.
    static constexpr const char* kFolderName = "cardloom";
    // The WebDAV endpoint of Nutstore, used when the host is left empty.
    static constexpr const char* kNutstoreHost = "https://dav.jianguoyun.com/dav/";

    QString syncType = QStringLiteral("webdav");
    QString syncName;
    QString webdavHost;
    QString webdavAccount;
    QString webdavPassword;

    bool operator==(const WebdavSyncConfig&) const = default;

    // The same settings with host, account and password trimmed of surrounding spaces.
    WebdavSyncConfig trimmed() const;

    // The folder the copies live in: the host (Nutstore's endpoint when empty; "https://" when
    // it names no scheme), without user information, query or fragment, joined with
    // "cardloom" by one "/". Without a trailing "/".
    QUrl realWebdavHost() const;
    // The same folder with a trailing "/": the base of every request.
    QUrl baseUrl() const;

    // Whether the password would travel unencrypted to another machine: a plain "http"
    // address whose host is not this machine.
    bool sendsPasswordInClear() const;

    // The name of the secret-store entry that holds the password.
    QString secretKey() const;
    static QString secretKeyFor(const QString& host, const QString& account);

    // The preference map (every field but the password).
    QVariantMap toMap() const;
    // Settings read from a preference map: "syncName", "webdavHost" and "webdavAccount" must
    // be texts; the password is taken from the map when an old map still holds one. The type
    // always reads as "webdav".
    static std::optional<WebdavSyncConfig> fromMap(const QVariantMap& map);

    // Whether settings are saved (the map is there), without reading the secret store.
    static bool isSaved(const PreferenceStore& preferences);

    // The saved settings with their password, none when there are none or the password is not
    // in the secret store. A map that still holds the password has it moved into the secret
    // store and removed from the map. Fails when the secret store cannot be read.
    static QCoro::Task<std::optional<WebdavSyncConfig>> load(PreferenceStore& preferences,
                                                             SecretStore& secrets);
    // The settings as they are saved, without the password: for forms that show them before
    // the secret store has answered. None when there are none.
    static std::optional<WebdavSyncConfig> loadWithoutPassword(const PreferenceStore& preferences);

    // Saves the settings: the map first, then the password in the secret store (removing the
    // entry of earlier settings under another name). Fails when the secret store cannot keep
    // the password; the map stays saved and the password goes nowhere else.
    static QCoro::Task<void> save(WebdavSyncConfig config, PreferenceStore& preferences,
                                  SecretStore& secrets);
};
