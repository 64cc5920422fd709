// The WebDAV settings and the secret store: the password goes to the operating system's
// Secret Service (a private one, started for the test) and nowhere else; settings saved by
// older versions with the password in the preference file are moved over; without any
// secret store the password is refused rather than kept elsewhere.

#include "SyncTestSupport.h"

#include "shell/FeatureToggle.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncException.h"
#include "sync/WebDavSync.h"
#include "sync/WebdavSyncConfig.h"

#include <QDirIterator>
#include <QtTest>

using namespace SyncTestSupport;

namespace {

WebdavSyncConfig sample(const QString& account = QStringLiteral("me@example.com")) {
    WebdavSyncConfig config;
    config.syncName = QStringLiteral("webdav");
    config.webdavHost = QStringLiteral("https://dav.example.com/dav");
    config.webdavAccount = account;
    config.webdavPassword = QStringLiteral("s3cret-Ünïcode pass");
    return config;
}

bool noSecretStoreRun() {
    return qEnvironmentVariableIsSet("CARDLOOM_TEST_NO_SECRET_STORE");
}

}  // namespace

class WebdavConfigTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void passwordGoesToTheSecretStoreOnly();
    void settingsOfOlderVersionsAreMoved();
    void otherSettingsDropTheOldEntry();
    void missingPasswordReadsAsNoSettings();
    void withoutSecretStoreThePasswordIsRefused();

private:
    std::unique_ptr<KeychainSecretStore> m_secrets;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferenceStore> m_preferences;
};

void WebdavConfigTest::init() {
    m_secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("cardloom-config-test"));
    m_dir = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferenceStore>(m_dir->filePath("preferences.json"));
    if (noSecretStoreRun() !=
        (QTest::currentTestFunction() == QLatin1String("withoutSecretStoreThePasswordIsRefused"))) {
        QSKIP("runs only with (or only without) a secret store");
    }
}

void WebdavConfigTest::passwordGoesToTheSecretStoreOnly() {
    const WebdavSyncConfig config = sample();
    await(WebdavSyncConfig::save(config, *m_preferences, *m_secrets));
    m_preferences->flush();
    const QByteArray file = readAll(m_preferences->filePath());
    QVERIFY(file.contains("dav.example.com"));
    QVERIFY(!file.contains("s3cret"));
    QVERIFY(!m_preferences->getMap(WebdavSyncConfig::kPreferenceKey)->contains("webdavPassword"));
    QCOMPARE(await(m_secrets->read(config.secretKey())), std::optional(config.webdavPassword));

    // A new process reads the same settings back.
    PreferenceStore again(m_preferences->filePath());
    const auto loaded = await(WebdavSyncConfig::load(again, *m_secrets));
    QVERIFY(loaded);
    QCOMPARE(*loaded, config);
}

void WebdavConfigTest::settingsOfOlderVersionsAreMoved() {
    QVariantMap old = sample().toMap();
    old.insert("webdavPassword", sample().webdavPassword);
    m_preferences->setValue(WebdavSyncConfig::kPreferenceKey, old);
    m_preferences->flush();
    QVERIFY(readAll(m_preferences->filePath()).contains("s3cret"));

    const auto loaded = await(WebdavSyncConfig::load(*m_preferences, *m_secrets));
    QVERIFY(loaded);
    QCOMPARE(loaded->webdavPassword, sample().webdavPassword);
    QVERIFY(!readAll(m_preferences->filePath()).contains("s3cret"));
    QVERIFY(!m_preferences->getMap(WebdavSyncConfig::kPreferenceKey)->contains("webdavPassword"));
    QCOMPARE(await(m_secrets->read(sample().secretKey())), std::optional(sample().webdavPassword));
    // Read again, it comes from the secret store.
    QCOMPARE(await(WebdavSyncConfig::load(*m_preferences, *m_secrets)), loaded);
}

void WebdavConfigTest::otherSettingsDropTheOldEntry() {
    const WebdavSyncConfig first = sample(QStringLiteral("first"));
    const WebdavSyncConfig second = sample(QStringLiteral("second"));
    await(WebdavSyncConfig::save(first, *m_preferences, *m_secrets));
    await(WebdavSyncConfig::save(second, *m_preferences, *m_secrets));
    QCOMPARE(await(m_secrets->read(first.secretKey())), std::nullopt);
    QCOMPARE(await(m_secrets->read(second.secretKey())), std::optional(second.webdavPassword));
    // Saving the same settings again keeps their entry.
    await(WebdavSyncConfig::save(second, *m_preferences, *m_secrets));
    QCOMPARE(await(m_secrets->read(second.secretKey())), std::optional(second.webdavPassword));
}

void WebdavConfigTest::missingPasswordReadsAsNoSettings() {
    FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux);
    Device device(*m_secrets);
    const WebdavSyncConfig config = sample(QStringLiteral("forgotten"));
    device.preferences->setValue(WebdavSyncConfig::kPreferenceKey, config.toMap());
    device.preferences->setValue(SyncService::kEnableKey, true);
    QCOMPARE(await(WebdavSyncConfig::load(*device.preferences, *m_secrets)), std::nullopt);
    // Settings exist but cannot be used: the start fails and says so.
    QVERIFY(device.service->webDavSync().is_config());
    await(device.service->init());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QCOMPARE(device.errors, QStringList{"Failed to connect cloud backup service"});
    FeatureToggle::setPlatformForTesting(std::nullopt);
}

void WebdavConfigTest::withoutSecretStoreThePasswordIsRefused() {
    const WebdavSyncConfig config = sample();
    auto failure = failureOf(WebdavSyncConfig::save(config, *m_preferences, *m_secrets));
    QVERIFY(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const SyncException& error) {
        QCOMPARE(error.text(), QStringLiteral("No secret store is available to keep the password"));
    }
    // The rest of the settings are kept for the form; the password went nowhere.
    m_preferences->flush();
    QVERIFY(WebdavSyncConfig::isSaved(*m_preferences));
    for (const QString& root : {m_dir->path(), QDir::homePath()}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QVERIFY2(!readAll(path).contains("s3cret"), qPrintable(path));
        }
    }
    // Reading the settings back fails the same way instead of finding the password anywhere.
    QVERIFY(failureOf(WebdavSyncConfig::load(*m_preferences, *m_secrets)));

    // Settings of an older version keep working where they are.
    QVariantMap old = config.toMap();
    old.insert("webdavPassword", config.webdavPassword);
    m_preferences->setValue(WebdavSyncConfig::kPreferenceKey, old);
    const auto loaded = await(WebdavSyncConfig::load(*m_preferences, *m_secrets));
    QVERIFY(loaded);
    QCOMPARE(loaded->webdavPassword, config.webdavPassword);
}

QTEST_GUILESS_MAIN(WebdavConfigTest)
#include "tst_webdav_config.moc"
