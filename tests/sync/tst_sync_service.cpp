// The cloud backup service over the cloud-folder strategy (a real folder on disk): start,
// status, uploads and pruning, the newer-copy check, restore, and failures on every step.

#include "SyncTestSupport.h"
#include "store/CardTables.h"

#include "backup/DatabaseService.h"
#include "shell/FeatureToggle.h"
#include "sync/ICloudSync.h"
#include "sync/SyncException.h"
#include "sync/WebDavSync.h"
#include "sync/WebdavSyncConfig.h"

#include <qcoro/qcorosignal.h>
#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

using namespace SyncTestSupport;
using FeatureToggle::Platform;

namespace {

// Opened once by the test; coroutines waiting on it resume then.
class Gate : public QObject {
    Q_OBJECT
public:
    // Sets the flag before emitting, so a coroutine that reaches pass() after the gate is open
    // returns at once instead of waiting for a signal that has already gone out.
    void open() {
        m_open = true;
        emit opened();
    }
    // Returns at once when the gate is already open, otherwise suspends until opened fires. Tests
    // keep the task that waits here and resume it later by calling open() on the same gate.
    QCoro::Task<void> pass() {
        if (!m_open) {
            co_await qCoro(this, &Gate::opened);
        }
    }
signals:
    void opened();

private:
    // Never reset, so each Gate opens once. A test that needs a second pause needs a second Gate.
    bool m_open = false;
};

// The cloud folder with failures and pauses on demand.
class TestCloud : public FolderCloud {
public:
    using FolderCloud::FolderCloud;
    // Each call is counted and its source recorded before the hook, the pause or the failure, so
    // attempts that later wait or throw still show in uploads and uploadedFrom. The order is:
    // hook, gate, failure switch, real copy. A test can therefore change the database or the
    // service while an upload is held, and still choose whether that upload fails.
    QCoro::Task<void> upload(QString localPath, QString cloudPath) override {
        ++uploads;
        uploadedFrom.append(localPath);
        if (beforeUpload) {
            beforeUpload();
        }
        if (uploadGate) {
            co_await uploadGate->pass();
        }
        // Throws only after the gate, so a held upload can fail after the test has switched backup
        // off or edited the settings meanwhile.
        if (failUploads) {
            throw std::runtime_error("the cloud refused the upload");
        }
        co_await FolderCloud::upload(localPath, cloudPath);
    }
    // Throwing here lets checkFailureKeepsTheFlag make a newer-copy check fail without touching
    // the folder.
    QCoro::Task<QList<File>> listFiles() override {
        if (failListing) {
            throw std::runtime_error("the cloud cannot be listed");
        }
        co_return co_await FolderCloud::listFiles();
    }
    // Holding the download keeps a restore in progress, so a test can read the syncing status and
    // try an upload in the middle of it.
    QCoro::Task<void> download(QString cloudPath, QString localPath, Progress progress) override {
        if (downloadGate) {
            co_await downloadGate->pass();
        }
        co_await FolderCloud::download(cloudPath, localPath, progress);
    }
    // Counts every call, including those that throw.
    int uploads = 0;
    // Local paths in call order. The live database path or a temporary copy shows which source the
    // service read.
    QStringList uploadedFrom;
    // Runs at the start of each upload when set. writesDuringAnUploadAreNotTorn uses it to save to
    // the database while the file is being read.
    std::function<void()> beforeUpload;
    bool failUploads = false;
    bool failListing = false;
    // A null gate means no pause. Tests point these at Gates on their own stack, which outlive the
    // awaited task.
    Gate* uploadGate = nullptr;
    Gate* downloadGate = nullptr;
};

// A device whose cloud folder is a TestCloud, with backup to the cloud folder switched on.
struct CloudDevice : Device {
    // Replaces the base device's cloud with a TestCloud on the same folder and builds a fresh
    // SyncService over it, so that service uses the test cloud. Every errorMessage text is
    // collected in errors for exact comparisons. The kICloud type is kept only on MacOS and iOS
    // (see syncTypeByPlatform), which is why init() sets MacOS before any CloudDevice is built.
    explicit CloudDevice(SecretStore& secrets, const QString& cloudFolder)
        : Device(secrets, cloudFolder) {
        cloud = std::make_unique<TestCloud>(cloudFolder);
        service = std::make_unique<SyncService>(*preferences, secrets, *files, *cloud);
        QObject::connect(service.get(), &SyncService::errorMessage,
                         [this](const QString& text) { errors.append(text); });
        preferences->setValue(SyncService::kEnableKey, true);
        preferences->setValue(SyncService::kTypeKey, SyncService::kICloud);
    }
    // The cast holds because the constructor always stores a TestCloud in cloud.
    TestCloud& testCloud() { return static_cast<TestCloud&>(*cloud); }
};

// The manual clock starts here. Upload names built from kStart therefore match the names the
// service gives uploads made before the clock advances.
const QDateTime kStart(QDate(2024, 3, 1), QTime(9, 0, 0), Qt::LocalTime);

}  // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// gets a fresh platform, folder, secret store and clock.
class SyncServiceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void syncTypeByPlatform_data();
    void syncTypeByPlatform();
    void switchingOffClearsStatus();
    void switchingOffOrEditingDuringAnUploadKeepsItUnset_data();
    void switchingOffOrEditingDuringAnUploadKeepsItUnset();
    void startConnectsChecksAndSchedulesOnce();
    void startWithoutSettingsDoesNothing();
    void startFailureIsReportedAndRetried();

    void uploadAddsOneCopyAndPrunes_data();
    void uploadAddsOneCopyAndPrunes();
    void uploadsOnlyWhenOnIdleAndConnected_data();
    void uploadsOnlyWhenOnIdleAndConnected();
    void uploadFailureIsReported();
    void requestsDuringAnUploadAreMerged();
    void writesDuringAnUploadAreNotTorn_data();
    void writesDuringAnUploadAreNotTorn();
    void uploadSource_data();
    void uploadSource();

    void newerCopyCheck_data();
    void newerCopyCheck();
    void ownUploadIsNeverNewer();
    void checkFailureKeepsTheFlag();
    void periodicCheckSeesAnotherDevice();

    void restoreReplacesTheDatabase();
    void restoreFailureLeavesTheDatabase_data();
    void restoreFailureLeavesTheDatabase();
    void uploadsWaitWhileRestoring();

private:
    // All copies live in a Backups subfolder of the temporary cloud folder, the same relative path
    // used in hand-built CloudFile values.
    QString cloudPath(const QString& name) const {
        return m_cloudDir->filePath(QStringLiteral("Backups/") + name);
    }
    void putCopy(const QString& name, const QString& sourceDb = {});
    QStringList copies() const;

    // A new empty folder for each row, removed when replaced or destroyed, so copies never leak
    // between tests.
    std::unique_ptr<QTemporaryDir> m_cloudDir;
    std::unique_ptr<MemorySecretStore> m_secrets;
    // Tests that need real file times reset this pointer, and ownUploadIsNeverNewer replaces it
    // with a clock at another start.
    std::unique_ptr<ManualClock> m_clock;
};

// MacOS is the default platform so that the icloud type stored by CloudDevice is kept. Tests that
// need webdav switch to Linux themselves.
void SyncServiceTest::init() {
    FeatureToggle::setPlatformForTesting(Platform::MacOS);
    m_cloudDir = std::make_unique<QTemporaryDir>();
    m_secrets = std::make_unique<MemorySecretStore>();
    m_clock = std::make_unique<ManualClock>(kStart);
}

// Clears the platform override so the real platform applies after this test object is done. The
// clock is dropped here, while the folder and secrets are replaced at the next init().
void SyncServiceTest::cleanup() {
    m_clock.reset();
    FeatureToggle::setPlatformForTesting(std::nullopt);
}

// mkpath also succeeds when Backups already exists. With no source, the file holds a few plain
// bytes: enough to be listed by name, but not a database. With a source, the real database is
// copied so it can be restored. QFile::copy fails if the target exists, and a failed QVERIFY here
// leaves only this helper, while the failure is still recorded for the test.
void SyncServiceTest::putCopy(const QString& name, const QString& sourceDb) {
    QDir().mkpath(m_cloudDir->filePath(QStringLiteral("Backups")));
    if (sourceDb.isEmpty()) {
        QFile file(cloudPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("copy");
    } else {
        QVERIFY(QFile::copy(sourceDb, cloudPath(name)));
    }
}

// Sorting makes comparisons independent of directory order. A missing Backups folder gives an
// empty list.
QStringList SyncServiceTest::copies() const {
    QStringList names = QDir(m_cloudDir->filePath(QStringLiteral("Backups")))
                            .entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// ---- Settings and start --------------------------------------------------------------------

void SyncServiceTest::syncTypeByPlatform_data() {
    // The rows show that only MacOS and iOS keep icloud. Every other platform, and unknown stored
    // text, falls back to webdav, and the enabled flag stays true in every row.
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("linux, nothing stored") << Platform::Linux << QVariant() << "webdav" << true;
    QTest::newRow("linux, icloud stored")
        << Platform::Linux << QVariant("icloud") << "webdav" << true;
    QTest::newRow("windows, icloud stored")
        << Platform::Windows << QVariant("icloud") << "webdav" << true;
    QTest::newRow("android, webdav") << Platform::Android << QVariant("webdav") << "webdav" << true;
    QTest::newRow("macos, icloud") << Platform::MacOS << QVariant("icloud") << "icloud" << true;
    QTest::newRow("ios, icloud") << Platform::IOS << QVariant("icloud") << "icloud" << true;
    QTest::newRow("ios, unknown text") << Platform::IOS << QVariant("dropbox") << "webdav" << true;
}

// Checks the type name, the enabled state and that getSyncStrategy returns the very object
// matching that name.
void SyncServiceTest::syncTypeByPlatform() {
    QFETCH(Platform, platform);
    QFETCH(QVariant, stored);
    QFETCH(QString, type);
    QFETCH(bool, enabled);
    FeatureToggle::setPlatformForTesting(platform);
    Device device(*m_secrets);
    device.preferences->setValue(SyncService::kEnableKey, true);
    device.preferences->setValue(SyncService::kTypeKey, stored);
    QCOMPARE(device.service->syncType(), type);
    QCOMPARE(device.service->isSyncEnable(), enabled);
    // Both branches are cast to the common base so that the conditional has one type.
    ISyncStrategy* expected = type == "icloud"
                                  ? static_cast<ISyncStrategy*>(&device.service->iCloudSync())
                                  : static_cast<ISyncStrategy*>(&device.service->webDavSync());
    QCOMPARE(&device.service->getSyncStrategy(), expected);
    // The stored enabled flag is left as it is.
    QCOMPARE(device.preferences->getBool(SyncService::kEnableKey), std::optional<bool>(true));
}

// Two status signals are expected: one for connected and one for the reset to unset when backup is
// switched off. The off flag is also written to the preferences.
void SyncServiceTest::switchingOffClearsStatus() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    QSignalSpy statuses(device.service.get(), &SyncService::syncStatusChanged);
    device.service->setSyncStatus(SyncStatus::connected);
    device.service->setSyncEnable(false);
    QCOMPARE(device.service->syncStatus(), SyncStatus::unset);
    QVERIFY(!device.service->isSyncEnable());
    QCOMPARE(device.preferences->getBool(SyncService::kEnableKey), std::optional<bool>(false));
    QCOMPARE(statuses.size(), 2);
}

void SyncServiceTest::switchingOffOrEditingDuringAnUploadKeepsItUnset_data() {
    QTest::addColumn<bool>("uploadFails");
    QTest::addColumn<bool>("switchOff");  // otherwise the settings are edited on the form
    QTest::newRow("switched off, upload succeeds") << false << true;
    QTest::newRow("switched off, upload fails") << true << true;
    QTest::newRow("settings edited, upload succeeds") << false << false;
    QTest::newRow("settings edited, upload fails") << true << false;
}

// The upload is held at the gate while the test switches backup off, or resets the status as a
// form edit would. After the gate opens, the upload either copies or throws, and in all four rows
// it must leave the status unset.
void SyncServiceTest::switchingOffOrEditingDuringAnUploadKeepsItUnset() {
    QFETCH(bool, uploadFails);
    QFETCH(bool, switchOff);
    CloudDevice device(*m_secrets, m_cloudDir->path());
    await(device.service->init());
    Gate gate;
    device.testCloud().uploadGate = &gate;
    device.testCloud().failUploads = uploadFails;
    auto upload = device.service->backupDatabaseIfEnable();
    // isUploading being true right after the call shows the task ran up to the gate before
    // returning.
    QVERIFY(device.service->isUploading());
    if (switchOff) {
        device.service->setSyncEnable(false);
    } else {
        device.service->setSyncStatus(SyncStatus::unset);  // what an edit of the form does
    }
    gate.open();
    await(std::move(upload));
    // The end of the upload does not bring back a status nobody asked for.
    QCOMPARE(device.service->syncStatus(), SyncStatus::unset);
}

// The stored latest upload lies 60 s before the start, and the cloud already holds a copy named 10
// s before it. That copy is newer, so the check made at start must raise the flag. A second init
// must then leave the status it finds untouched, which shows that starting happens once.
void SyncServiceTest::startConnectsChecksAndSchedulesOnce() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    device.preferences->setValue(SyncService::kLatestTimestampKey,
                                 kStart.addSecs(-60).toMSecsSinceEpoch());
    putCopy(BackupFileName::completeName(kStart.addSecs(-10), false));
    await(device.service->init());
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QVERIFY(device.service->iCloudSync().is_init());
    QVERIFY(device.service->isCheckScheduled());
    QCOMPARE(device.service->latestSyncUnixTimestamp(), kStart.addSecs(-60).toMSecsSinceEpoch());
    // The first check runs at the start: another device's copy is newer than ours.
    QTRY_VERIFY(device.service->newerSyncedFile());
    // A second start changes nothing, even after the status moved on.
    device.service->setSyncStatus(SyncStatus::unconnected);
    await(device.service->init());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QVERIFY(device.errors.isEmpty());
}

// On Linux the type is webdav, and no webdav settings were saved. Start therefore connects
// nothing, schedules no check and reports no error, and a save does nothing.
void SyncServiceTest::startWithoutSettingsDoesNothing() {
    FeatureToggle::setPlatformForTesting(Platform::Linux);
    Device device(*m_secrets);
    device.preferences->setValue(SyncService::kEnableKey, true);
    await(device.service->init());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unset);
    QVERIFY(!device.service->isCheckScheduled());
    // Nothing to upload to: a save uploads nothing.
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unset);
    QVERIFY(device.errors.isEmpty());
}

// Nothing listens on a free local port, so connecting fails. A failed start gives exactly one
// message, leaves the strategy uninitialised and schedules no check. A second init tries again,
// which raises the count to two.
void SyncServiceTest::startFailureIsReportedAndRetried() {
    FeatureToggle::setPlatformForTesting(Platform::Linux);
    Device device(*m_secrets);
    device.preferences->setValue(SyncService::kEnableKey, true);
    WebdavSyncConfig config;
    config.syncName = QStringLiteral("webdav");
    config.webdavHost = QStringLiteral("http://127.0.0.1:%1/dav").arg(freeLocalPort());
    config.webdavAccount = QStringLiteral("me");
    config.webdavPassword = QStringLiteral("pw");
    // The settings are stored through the preferences and the secret store, where init finds them.
    await(WebdavSyncConfig::save(config, *device.preferences, *m_secrets));
    await(device.service->init());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QCOMPARE(device.errors, QStringList{"Failed to connect cloud backup service"});
    QVERIFY(!device.service->isCheckScheduled());
    QVERIFY(!device.service->webDavSync().is_init());
    // The next start tries again.
    await(device.service->init());
    QCOMPARE(device.errors.size(), 2);
}

// ---- Uploads -------------------------------------------------------------------------------

void SyncServiceTest::uploadAddsOneCopyAndPrunes_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("first copy") << 0 << 1;
    QTest::newRow("19 copies") << 19 << 20;
    QTest::newRow("20 copies: the 21st removes the oldest") << 20 << 20;
    QTest::newRow("30 copies: one in, one out") << 30 << 30;
}

// Older copies are named one day before the start, one second apart, so they sort before this
// device's copy. Expected is older plus mine, sorted, then cut from the front down to after. For
// example, 20 before gives 21, and one removeFirst drops the copy named at start minus one day.
void SyncServiceTest::uploadAddsOneCopyAndPrunes() {
    QFETCH(int, before);
    QFETCH(int, after);
    CloudDevice device(*m_secrets, m_cloudDir->path());
    addCards(*device.database, {QStringLiteral("alpha")});
    QStringList older;
    for (int i = 0; i < before; ++i) {
        older.append(BackupFileName::completeName(kStart.addDays(-1).addSecs(i), false));
        putCopy(older.last());
    }
    // This leftover is not in expected, so the upload must also remove it from the folder for
    // copies() to match.
    putCopy(BackupFileName::temporaryName(kStart.addSecs(-5)));  // an upload cut short
    await(device.service->init());
    await(device.service->backupDatabaseIfEnable());

    const QString mine = BackupFileName::completeName(kStart, false);
    QStringList expected = older;
    expected.append(mine);
    expected.sort();
    while (expected.size() > after) {
        expected.removeFirst();
    }
    QCOMPARE(copies(), expected);
    // Reads the uploaded file as a database, which shows a real copy was uploaded and not just a
    // name.
    QCOMPARE(titlesIn(cloudPath(mine)), QStringList{"alpha"});
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    // The upload time in milliseconds is held both in the service and in the preferences.
    QCOMPARE(device.service->latestSyncUnixTimestamp(), kStart.toMSecsSinceEpoch());
    QCOMPARE(device.preferences->getInt(SyncService::kLatestTimestampKey),
             std::optional<qint64>(kStart.toMSecsSinceEpoch()));
    QVERIFY(device.errors.isEmpty());
}

void SyncServiceTest::uploadsOnlyWhenOnIdleAndConnected_data() {
    QTest::addColumn<QString>("situation");
    QTest::newRow("backup off") << "off";
    QTest::newRow("a restore runs") << "syncing";
    QTest::newRow("not started") << "not started";
}

// "not started" skips init, "off" switches backup off after start, and "syncing" sets the status a
// restore uses. In all three a save must reach the cloud zero times.
void SyncServiceTest::uploadsOnlyWhenOnIdleAndConnected() {
    QFETCH(QString, situation);
    CloudDevice device(*m_secrets, m_cloudDir->path());
    if (situation != "not started") {
        await(device.service->init());
    }
    if (situation == "off") {
        device.service->setSyncEnable(false);
    } else if (situation == "syncing") {
        device.service->setSyncStatus(SyncStatus::syncing);
    }
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.testCloud().uploads, 0);
    QVERIFY(copies().isEmpty());
}

// A refused upload makes the status unconnected, reports one message and leaves the latest
// timestamp at 0. The hash shows the local database file is untouched. The second save runs with
// failures off and succeeds without another init.
void SyncServiceTest::uploadFailureIsReported() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    addCards(*device.database, {QStringLiteral("kept")});
    const QByteArray before = fileHash(device.databasePath());
    await(device.service->init());
    device.testCloud().failUploads = true;
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QCOMPARE(device.errors, QStringList{"Cloud backup failed"});
    QCOMPARE(device.service->latestSyncUnixTimestamp(), 0);
    QCOMPARE(fileHash(device.databasePath()), before);
    // The next save tries again, and its success shows.
    device.testCloud().failUploads = false;
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QCOMPARE(copies().size(), 1);
}

// The first upload is held at the gate. The three further saves complete while it waits and start
// no upload of their own. Once the gate opens, exactly one follow-up upload runs. The clock moves
// 2 s first, so the follow-up gets a later name and both copies remain.
void SyncServiceTest::requestsDuringAnUploadAreMerged() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    await(device.service->init());
    Gate gate;
    device.testCloud().uploadGate = &gate;
    auto first = device.service->backupDatabaseIfEnable();
    QCOMPARE(device.testCloud().uploads, 1);
    // Three saves while the upload runs: they need one more copy, not three.
    for (int i = 0; i < 3; ++i) {
        await(device.service->backupDatabaseIfEnable());
    }
    QCOMPARE(device.testCloud().uploads, 1);
    m_clock->advance(2);
    gate.open();
    await(std::move(first));
    QCOMPARE(device.testCloud().uploads, 2);
    QCOMPARE(copies().size(), 2);
}

// Each save in the hook makes the read just done unusable, so the service uploads again. The last
// row shows the third try reading a copy instead of the live file.
void SyncServiceTest::writesDuringAnUploadAreNotTorn_data() {
    QTest::addColumn<int>("writes");  // saves that land while the file is read
    QTest::addColumn<int>("uploads");
    QTest::newRow("one save: read again") << 1 << 2;
    QTest::newRow("a save each time: the third upload reads a copy") << 2 << 3;
}

// The hook adds one card per upload for the first writes uploads, then does nothing. For writes =
// 2: upload 1 adds "during 1", upload 2 adds "during 2", and upload 3 reads a copy, giving 3
// uploads. Every retry reuses the name at kStart, so the folder holds one copy with all three
// titles.
void SyncServiceTest::writesDuringAnUploadAreNotTorn() {
    QFETCH(int, writes);
    QFETCH(int, uploads);
    CloudDevice device(*m_secrets, m_cloudDir->path());
    addCards(*device.database, {QStringLiteral("before")});
    await(device.service->init());
    QStringList titles = {QStringLiteral("before")};
    int written = 0;
    // The lambda captures by reference, and the locals outlive it because the upload is awaited in
    // this function.
    device.testCloud().beforeUpload = [&] {
        if (written < writes) {
            titles.append(QStringLiteral("during %1").arg(++written));
            addCards(*device.database, {titles.last()});
        }
    };
    await(device.service->backupDatabaseIfEnable());
    // A read that may mix two states of the file is made again; the copy holds every save.
    QCOMPARE(device.testCloud().uploads, uploads);
    QCOMPARE(copies(), QStringList{BackupFileName::completeName(kStart, false)});
    titles.sort();
    QCOMPARE(titlesIn(cloudPath(copies().first())), titles);
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    // The first reads are of the live file; a copy made for the last one is gone afterwards.
    const QStringList from = device.testCloud().uploadedFrom;
    QCOMPARE(from.first(), device.databasePath());
    // The last source is the live path only in the two-upload row. In the three-upload row it is a
    // temporary copy, which must already be deleted.
    QCOMPARE(from.last() == device.databasePath(), uploads <= 2);
    QCOMPARE(QFile::exists(from.last()), uploads <= 2);
}

void SyncServiceTest::uploadSource_data() {
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("live");
    QTest::newRow("rollback journal: the live file") << "DELETE" << true;
    QTest::newRow("write-ahead log: a copy") << "WAL" << false;
}

// Rollback-journal mode gives the live path, not marked temporary, together with an unchanged()
// check. WAL mode gives a temporary copy that already holds the data. The journal mode is set in a
// scoped connection so that connection is closed before FileDatabaseFiles reads the file.
void SyncServiceTest::uploadSource() {
    QFETCH(QString, journal);
    QFETCH(bool, live);
    QTemporaryDir dir;
    const QString path = dir.filePath("cardloom.db");
    makeDatabase(path, {QStringLiteral("card")});
    {
        sql::Connection connection(path);
        // SQLite keeps WAL mode in the file itself, so the setting still holds when
        // FileDatabaseFiles opens it later.
        connection.execute(QByteArray("PRAGMA journal_mode=" + journal.toLatin1()).constData());
    }
    FileDatabaseFiles files(path);
    const auto source = await(files.sourceForUpload(QStringLiteral("x.db.temp")));
    QCOMPARE(source.path == path, live);
    QCOMPARE(source.temporary, !live);
    if (live) {
        QVERIFY(source.unchanged());
        // Rewriting the file after the source was taken must make unchanged() false.
        makeDatabase(path, {QStringLiteral("another")});
        QVERIFY(!source.unchanged());
    } else {
        QCOMPARE(titlesIn(source.path), QStringList{"card"});
        // The caller deletes the temporary copy.
        QFile::remove(source.path);
    }
}

// ---- The newer-copy check ------------------------------------------------------------------

void SyncServiceTest::newerCopyCheck_data() {
    // A name appears in amber when isNewerThanLatestUpload marks that copy. Every row lists at
    // most one name, so listing order does not matter.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("latestAgo");  // seconds before the start; -1: never uploaded
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QStringList>("amber");
    // at names an ordinary copy and restoreAt names a copy taken before a restore. Restore copies
    // never count as newer, even when later than the last upload.
    const auto at = [](int seconds) {
        return BackupFileName::completeName(kStart.addSecs(seconds), false);
    };
    const auto restoreAt = [](int seconds) {
        return BackupFileName::completeName(kStart.addSecs(seconds), true);
    };
    // Latest upload at start − 60 s: the copy at −10 s is later and is marked, while −100 s is
    // not.
    QTest::newRow("another device uploaded later")
        << QStringList{at(-100), at(-10)} << 60 << true << QStringList{at(-10)};
    QTest::newRow("every copy older")
        << QStringList{at(-100), at(-70)} << 60 << false << QStringList{};
    QTest::newRow("only restore copies are newer")
        << QStringList{at(-100), restoreAt(-10), restoreAt(-5)} << 60 << false << QStringList{};
    // With no stored upload time nothing counts as newer, even a recent copy.
    QTest::newRow("never uploaded") << QStringList{at(-10)} << -1 << false << QStringList{};
    // Eleven digits: no time in the name, so the file's own time (now, in the folder) counts.
    QTest::newRow("time of the file when the name has none")
        << QStringList{"cardloom_24030109000_linux.db"} << 60 << true
        << QStringList{"cardloom_24030109000_linux.db"};
    QTest::newRow("temporary copies are not copies")
        << QStringList{BackupFileName::temporaryName(kStart.addSecs(-10))} << 60 << false
        << QStringList{};
}

// File times come from the real clock, so the manual clock is dropped. The eleven-digit row needs
// the file's time to fall after kStart, and the QVERIFY on now checks that precondition. The flag
// is read after an explicit check, and marks are taken from the listing the service returns.
void SyncServiceTest::newerCopyCheck() {
    QFETCH(QStringList, names);
    QFETCH(int, latestAgo);
    QFETCH(bool, newer);
    QFETCH(QStringList, amber);
    // File times are real times; the manual clock would put them in the past.
    m_clock.reset();
    const QDateTime now = QDateTime::currentDateTime();
    CloudDevice device(*m_secrets, m_cloudDir->path());
    for (const QString& name : names) {
        putCopy(name);
    }
    if (latestAgo >= 0) {
        device.preferences->setValue(SyncService::kLatestTimestampKey,
                                     kStart.addSecs(-latestAgo).toMSecsSinceEpoch());
    }
    QVERIFY(now > kStart);
    await(device.service->init());
    await(device.service->checkNewSyncedFileInCloud());
    QCOMPARE(device.service->newerSyncedFile(), newer);
    QStringList marked;
    for (const CloudFile& file : await(device.service->listBackupFiles())) {
        if (device.service->isNewerThanLatestUpload(file)) {
            marked.append(file.name);
        }
    }
    QCOMPARE(marked, amber);
}

// Starting the clock 999 ms past kStart puts the upload part-way into a second. The check, and the
// per-file mark, must still not treat the device's own copy as newer.
void SyncServiceTest::ownUploadIsNeverNewer() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    m_clock.reset();
    m_clock = std::make_unique<ManualClock>(kStart.addMSecs(999));
    await(device.service->init());
    await(device.service->backupDatabaseIfEnable());
    await(device.service->checkNewSyncedFileInCloud());
    QVERIFY(!device.service->newerSyncedFile());
    const QList<CloudFile> files = await(device.service->listBackupFiles());
    QCOMPARE(files.size(), 1);
    QVERIFY(!device.service->isNewerThanLatestUpload(files.first()));
}

// The first check raises the flag because the copy 1 s before the start is later than the stored
// −60 s. A failing listing must leave the flag as it was and report nothing through errorMessage.
void SyncServiceTest::checkFailureKeepsTheFlag() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    device.preferences->setValue(SyncService::kLatestTimestampKey,
                                 kStart.addSecs(-60).toMSecsSinceEpoch());
    putCopy(BackupFileName::completeName(kStart.addSecs(-1), false));
    await(device.service->init());
    await(device.service->checkNewSyncedFileInCloud());
    QVERIFY(device.service->newerSyncedFile());
    device.testCloud().failListing = true;
    await(device.service->checkNewSyncedFileInCloud());
    QVERIFY(device.service->newerSyncedFile());
    QVERIFY(device.errors.isEmpty());  // logged only
}

// Both devices share the folder and the secret store. Only mine gets the 100 ms interval. After
// its own upload, 300 ms of periodic checks must keep its flag down. The clock moves 5 s so
// other's copy gets a later name. A periodic check must then raise mine's flag, while other, whose
// copy is the newest, stays unflagged.
void SyncServiceTest::periodicCheckSeesAnotherDevice() {
    CloudDevice mine(*m_secrets, m_cloudDir->path());
    CloudDevice other(*m_secrets, m_cloudDir->path());
    await(mine.service->init());
    mine.service->setCheckIntervalForTesting(std::chrono::milliseconds(100));
    await(mine.service->backupDatabaseIfEnable());
    await(other.service->init());
    QTest::qWait(300);
    QVERIFY(!mine.service->newerSyncedFile());

    m_clock->advance(5);
    await(other.service->backupDatabaseIfEnable());
    QTRY_VERIFY_WITH_TIMEOUT(mine.service->newerSyncedFile(), 5000);
    QVERIFY(!other.service->newerSyncedFile());
    // Uploading again makes this device's copy the newest: the flag goes down at once.
    m_clock->advance(5);
    await(mine.service->backupDatabaseIfEnable());
    QVERIFY(!mine.service->newerSyncedFile());
}

// ---- Restore -------------------------------------------------------------------------------

void SyncServiceTest::restoreReplacesTheDatabase() {
    // The other device uploads two cards at kStart. Then, 60 s later, this device holds one card
    // and restores that copy.
    CloudDevice other(*m_secrets, m_cloudDir->path());
    addCards(*other.database, {QStringLiteral("from other 1"), QStringLiteral("from other 2")});
    await(other.service->init());
    await(other.service->backupDatabaseIfEnable());
    const QString othersCopy = BackupFileName::completeName(kStart, false);

    m_clock->advance(60);
    CloudDevice mine(*m_secrets, m_cloudDir->path());
    addCards(*mine.database, {QStringLiteral("mine")});
    QStringList shown;
    // The subscription lives until the end of the test, so shown keeps updating across the
    // restore.
    Subscription watch = watchTitles(*mine.database, shown);
    QCOMPARE(shown, QStringList{"mine"});
    await(mine.service->init());
    // The spy is created after init, so it counts only the restore's changes: syncing, then
    // connected.
    QSignalSpy statuses(mine.service.get(), &SyncService::syncStatusChanged);
    const QList<CloudFile> files = await(mine.service->listBackupFiles());
    QCOMPARE(files.size(), 1);
    QVERIFY(await(mine.service->restoreBackupFile(files.first())));

    QCOMPARE(titlesIn(mine.databasePath()), (QStringList{"from other 1", "from other 2"}));
    // The lists watching the store are read again from the new file.
    QTRY_COMPARE(shown, (QStringList{"from other 1", "from other 2"}));
    // The copy taken just before holds the database as it was.
    const QString restoreCopy = BackupFileName::completeName(kStart.addSecs(60), true);
    QCOMPARE(copies(), (QStringList{othersCopy, restoreCopy}));
    QCOMPARE(titlesIn(cloudPath(restoreCopy)), QStringList{"mine"});
    // And so does the dated copy kept next to the live file, as after a restore from a file.
    const QStringList kept = DatabaseService(*mine.database).previousDatabases();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(titlesIn(kept.first()), QStringList{"mine"});
    QCOMPARE(statuses.size(), 2);
    QCOMPARE(statuses.at(0).at(0).value<SyncStatus>(), SyncStatus::syncing);
    QCOMPARE(statuses.at(1).at(0).value<SyncStatus>(), SyncStatus::connected);
    // The restored copy is older than the copy taken before the restore: not newer.
    await(mine.service->checkNewSyncedFileInCloud());
    QVERIFY(!mine.service->newerSyncedFile());
    QVERIFY(mine.errors.isEmpty());
}

void SyncServiceTest::restoreFailureLeavesTheDatabase_data() {
    // Three ways a chosen copy can be unusable: missing, not SQLite at all, or SQLite without this
    // program's tables.
    QTest::addColumn<QString>("content");  // of the chosen copy; empty: it is gone
    QTest::newRow("the copy is gone") << "";
    QTest::newRow("the copy is not a database") << "<html>Quota exceeded</html>";
    // A sound SQLite file that passes every header check but holds none of our tables.
    QTest::newRow("another program's database") << "CREATE TABLE songs (title TEXT)";
}

// In every row the restore returns false, sets the status to unconnected and reports one message.
// The hash and titles show the live database is unchanged.
void SyncServiceTest::restoreFailureLeavesTheDatabase() {
    QFETCH(QString, content);
    CloudDevice device(*m_secrets, m_cloudDir->path());
    addCards(*device.database, {QStringLiteral("precious")});
    const QByteArray before = fileHash(device.databasePath());
    const QString name = BackupFileName::completeName(kStart.addSecs(-30), false);
    // A content starting with CREATE TABLE is run in a fresh SQLite file, which is then copied
    // into the cloud.
    if (content.startsWith(QLatin1String("CREATE TABLE"))) {
        QTemporaryDir source;
        const QString foreign = source.filePath(QStringLiteral("other.db"));
        sql::Connection(foreign).execute(content.toUtf8().constData());
        putCopy(name, foreign);
    } else if (!content.isEmpty()) {
        // The placeholder is created first, then truncated and overwritten, so the file holds only
        // the given text.
        putCopy(name);
        QFile file(cloudPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
    }
    await(device.service->init());
    // The CloudFile is built by hand because a missing copy would not appear in a listing. The
    // path includes the Backups prefix, as listing results use.
    const CloudFile chosen{QStringLiteral("Backups/") + name, name, std::nullopt};
    QVERIFY(!await(device.service->restoreBackupFile(chosen)));
    QCOMPARE(device.service->syncStatus(), SyncStatus::unconnected);
    QCOMPARE(device.errors, QStringList{"Cloud backup failed"});
    QCOMPARE(fileHash(device.databasePath()), before);
    QCOMPARE(titlesIn(device.databasePath()), QStringList{"precious"});
}

// The download is held at the gate, so the restore stays in progress with the status at syncing.
// The upload count is read after the restore started, so a save made now must add no upload. Once
// the gate opens, the restore completes and connects.
void SyncServiceTest::uploadsWaitWhileRestoring() {
    CloudDevice device(*m_secrets, m_cloudDir->path());
    const QString name = BackupFileName::completeName(kStart.addSecs(-30), false);
    QTemporaryDir source;
    makeDatabase(source.filePath("other.db"), {QStringLiteral("restored")});
    putCopy(name, source.filePath("other.db"));
    await(device.service->init());
    Gate gate;
    device.testCloud().downloadGate = &gate;
    auto restore = device.service->restoreBackupFile({QStringLiteral("Backups/") + name, name, {}});
    QCOMPARE(device.service->syncStatus(), SyncStatus::syncing);
    const int uploads = device.testCloud().uploads;  // the copy taken before the restore
    await(device.service->backupDatabaseIfEnable());
    QCOMPARE(device.testCloud().uploads, uploads);
    gate.open();
    QVERIFY(await(std::move(restore)));
    QCOMPARE(device.service->syncStatus(), SyncStatus::connected);
    QCOMPARE(titlesIn(device.databasePath()), QStringList{"restored"});
}

// Runs the tests without a GUI but with an event loop, which the awaited coroutines, signal spies
// and check timers need. The moc include is needed because the Q_OBJECT classes are declared in
// this file.
QTEST_GUILESS_MAIN(SyncServiceTest)
#include "tst_sync_service.moc"
