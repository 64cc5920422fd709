/*
 * Backs the WebDAV form of the cloud backup screen with properties for the view. Field setters
 * store the values and call edited, which resets the service's status to unset unless the fields
 * are being filled from saved settings; the button's label and enabled state are derived from that
 * status. load fills the fields from the saved settings in two steps, host and account first and
 * the password once the secret store answers. saveAndConnect validates and then hands the settings
 * to the service, which saves and tests them.
 */
#include "sync/WebdavController.h"

#include "sync/CloudBackup.h"
#include "sync/SyncException.h"
#include "sync/SyncService.h"
#include "sync/WebDavSync.h"
#include "sync/WebdavSyncConfig.h"

#include <QPointer>

WebdavController::WebdavController(QObject* parent)
    : QObject(parent), m_service(CloudBackup::instance()->service()) {
    if (m_service) {
        // Status and enabled changes re-emit statusChanged so the button's label and state and the
        // form's state are read again.
        connect(m_service, &SyncService::syncStatusChanged, this, &WebdavController::statusChanged);
    }
    connect(CloudBackup::instance(), &CloudBackup::enabledChanged, this,
            &WebdavController::statusChanged);
}

void WebdavController::edited() {
    // While the form is filled from saved settings, m_filling keeps the status as it is.
    if (!m_filling && m_service) {
        m_service->setSyncStatus(SyncStatus::unset);
    }
    emit fieldsChanged();
}

void WebdavController::setHost(const QString& value) {
    if (m_host != value) {
        m_host = value;
        edited();
    }
}

void WebdavController::setAccount(const QString& value) {
    if (m_account != value) {
        m_account = value;
        // Typing into a field with an error clears that field's error at once; the full check runs
        // again only in validate.
        if (!value.trimmed().isEmpty() && !m_accountError.isEmpty()) {
            m_accountError.clear();
            emit errorsChanged();
        }
        edited();
    }
}

void WebdavController::setPassword(const QString& value) {
    if (m_password != value) {
        m_password = value;
        if (!value.trimmed().isEmpty() && !m_passwordError.isEmpty()) {
            m_passwordError.clear();
            emit errorsChanged();
        }
        edited();
    }
}

bool WebdavController::insecureHost() const {
    WebdavSyncConfig config;
    config.webdavHost = m_host;
    return config.sendsPasswordInClear();
}

QString WebdavController::buttonLabel() const {
    switch (m_service ? m_service->syncStatus() : SyncStatus::unset) {
        case SyncStatus::unset:
            return QStringLiteral("Save and connect");
        case SyncStatus::connected:
        // A running restore shows as connected, and the button stays disabled in both cases (see
        // buttonEnabled).
        case SyncStatus::syncing:
            return QStringLiteral("Connected");
        case SyncStatus::unconnected:
            return QStringLiteral("Unconnected, click to retry");
    }
    return {};
}

bool WebdavController::formEnabled() const {
    return m_service && m_service->isSyncEnable();
}

bool WebdavController::buttonEnabled() const {
    if (!formEnabled()) {
        return false;
    }
    const SyncStatus status = m_service->syncStatus();
    // Enabled while unset or unconnected, so a retry is possible after a failure or an edit.
    return status != SyncStatus::connected && status != SyncStatus::syncing;
}

QString WebdavController::folderSuffix() const {
    return u'/' + QLatin1String(WebdavSyncConfig::kFolderName);
}

void WebdavController::load() {
    // Not awaited: fields fill in as the loading goes on.
    loadSaved();
}

QCoro::Task<void> WebdavController::loadSaved() {
    if (!m_service) {
        co_return;
    }
    // Guards against the controller being destroyed while waiting for the secret store.
    QPointer<WebdavController> self(this);
    PreferenceStore& preferences = m_service->preferences();
    const auto shown = WebdavSyncConfig::loadWithoutPassword(preferences);
    if (!shown) {
        co_return;
    }
    m_filling = true;
    setHost(shown->webdavHost);
    setAccount(shown->webdavAccount);
    m_filling = false;
    std::optional<WebdavSyncConfig> saved;
    try {
        saved = co_await m_service->webDavSync().loadWebdavConfig();
    } catch (const std::exception&) {
        // No secret store: the password field stays empty.
    }
    // The saved password fills the field only when it is still empty, so a password typed in the
    // meantime is kept.
    if (!self || !saved || !m_password.isEmpty()) {
        co_return;
    }
    m_filling = true;
    setPassword(saved->webdavPassword);
    m_filling = false;
}

bool WebdavController::validate() {
    const QString empty = QString::fromLatin1(kEmptyFieldMessage);
    // A field holding only spaces counts as empty.
    m_accountError = m_account.trimmed().isEmpty() ? empty : QString();
    m_passwordError = m_password.trimmed().isEmpty() ? empty : QString();
    emit errorsChanged();
    return m_accountError.isEmpty() && m_passwordError.isEmpty();
}

void WebdavController::saveAndConnect() {
    if (!validate() || !m_service) {
        return;
    }
    save();
}

QCoro::Task<void> WebdavController::save() {
    // The controller may be gone when the service answers; the form loses the focus only when it
    // still exists and the connection succeeded.
    QPointer<WebdavController> self(this);
    WebdavSyncConfig config;
    config.webdavHost = m_host;
    config.webdavAccount = m_account;
    config.webdavPassword = m_password;
    const bool connected = co_await m_service->saveWebdavConfigAndConnect(config);
    if (self && connected) {
        emit unfocusForm();
    }
}
