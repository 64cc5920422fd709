// The Qt Quick Test runner of the cloud backup screens: the shared set-up (app module, real
// database and preferences in a temporary folder), the cloud backup service, an rclone WebDAV
// server of its own, and `SyncTest` for what the tests set up and look at on the server.
#include "QuickTestSupport.h"
#include "SyncTestSupport.h"
#include "WebDavServer.h"

#include "shell/DataDirectory.h"
#include "shell/FeatureToggle.h"
#include "store/CardTables.h"
#include "sync/BackupFileName.h"
#include "sync/CloudBackup.h"
#include "sync/SyncRegistration.h"
#include "sync/SyncService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

// What the cloud backup screen tests do to the server and look at.
class SyncTest : public QObject {
    Q_OBJECT
public:
    explicit SyncTest(WebDavServer& server) : m_server(server) {}

    Q_INVOKABLE QString serverError() const { return m_server.error(); }
    Q_INVOKABLE QString user() const { return QLatin1String(WebDavServer::kUser); }
    Q_INVOKABLE QString password() const { return QLatin1String(WebDavServer::kPassword); }
    // A folder of its own on the server, as the host the form takes.
    Q_INVOKABLE QString freshHost() {
        const QString folder = QStringLiteral("q%1").arg(++m_folders);
        m_server.mkcol(folder + u'/');
        return m_server.address(folder);
    }
    // The names of the copies under the host's "cardloom" folder; none while it is missing.
    Q_INVOKABLE QStringList copies(const QString& host) const {
        const QString path = QUrl(host).path().mid(QStringLiteral("/dav/").size());
        const QStringList names = m_server.list(path + QStringLiteral("/cardloom/"));
        if (names.size() == 1 &&
            names.first().startsWith(QLatin1String("<PROPFIND answered 404"))) {
            return {};
        }
        return names;
    }
    // Removes every copy under the host's "cardloom" folder.
    Q_INVOKABLE void removeCopies(const QString& host) {
        const QString path = QUrl(host).path().mid(QStringLiteral("/dav/").size());
        for (const QString& name : copies(host)) {
            m_server.curl({QStringLiteral("-X"), QStringLiteral("DELETE"),
                           m_server.address(path + QStringLiteral("/cardloom/") + name)});
        }
    }
    // Another device's copy holding cards with these titles, taken `secondsFromNow` from now.
    Q_INVOKABLE QString uploadOtherCopy(const QString& host, const QStringList& titles,
                                        int secondsFromNow) {
        QTemporaryDir dir;
        SyncTestSupport::makeDatabase(dir.filePath("other.db"), titles);
        const QString name = BackupFileName::completeName(
                                 QDateTime::currentDateTime().addSecs(secondsFromNow), false)
                                 .replace(QLatin1String("_linux"), QLatin1String("_android"));
        const QString path = QUrl(host).path().mid(QStringLiteral("/dav/").size());
        if (!m_server.put(path + QStringLiteral("/cardloom/") + name, dir.filePath("other.db"))) {
            qWarning("Cannot upload %s", qPrintable(name));
            return {};
        }
        return name;
    }
    // Runs the views as on an Apple system ("macos"), where the cloud container is offered,
    // or as built (empty).
    Q_INVOKABLE void setPlatform(const QString& name) {
        FeatureToggle::setPlatformForTesting(
            name.isEmpty() ? std::nullopt : FeatureToggle::platformFromName(name));
    }
    // The copies in the cloud container (our folder layer of it).
    Q_INVOKABLE QStringList containerCopies() const {
        return QDir(containerPath() + QStringLiteral("/Backups"))
            .entryList(QDir::Files, QDir::Name);
    }
    // The container cannot be reached: its folder is a file.
    Q_INVOKABLE void breakContainer() {
        QDir(containerPath()).removeRecursively();
        QFile file(containerPath());
        if (!file.open(QIODevice::WriteOnly)) {
            qWarning("Cannot block the container folder");
        }
    }
    // Backup off, no settings, nothing recorded: as on a fresh installation.
    Q_INVOKABLE void reset() {
        setPlatform({});
        QFile::remove(containerPath());
        QDir(containerPath()).removeRecursively();
        SyncService* service = CloudBackup::instance()->service();
        // What an earlier test started finishes first.
        QDeadlineTimer deadline(30000);
        while (service->isUploading() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        service->setSyncEnable(false);
        CloudBackup::instance()->notifyEnabledChanged();
        auto& preferences = service->preferences();
        for (const char* key : {SyncService::kTypeKey, SyncService::kLatestTimestampKey,
                                WebdavSyncConfig::kPreferenceKey}) {
            preferences.remove(QLatin1String(key));
        }
        service->setCheckIntervalForTesting(std::chrono::milliseconds(300));
    }
    Q_INVOKABLE QStringList titles() const {
        QStringList titles;
        for (const MetaCardRow& row : CardTables(MyDatabase::instance()).listMetaCards()) {
            titles.append(row.title);
        }
        titles.sort();
        return titles;
    }

private:
    static QString containerPath() {
        return DataDirectory::filePath(QStringLiteral("cloud-container"));
    }

    WebDavServer& m_server;
    int m_folders = 0;
};

class SyncQuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() {
        m_base.applicationAvailable();
        m_server.start();
        registerSyncService(*ServiceRegistry::instance().find<PreferenceStore>());
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        m_base.qmlEngineAvailable(engine);
        engine->rootContext()->setContextProperty("SyncTest", &m_test);
    }

private:
    QuickTestSetup m_base;
    WebDavServer m_server{WebDavServer::Kind::Rclone};
    SyncTest m_test{m_server};
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // charts need a widgets application
    SyncQuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tst_cloud_sync_screens",
                                      CARDLOOM_SYNC_TEST_DIR "/qml", &setup);
}

#include "SyncQuickTestMain.moc"
