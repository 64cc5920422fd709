/*
 * Tests DatabaseService on a real database file in a fresh folder per test: export, replacing the
 * live file from a path or from bytes, snapshots, copies into the temporary folder, and the export
 * and restore flows that ask a FilePlatform and report an outcome through a callback. init builds
 * the collection "Live" and the service on it; cleanup clears injected faults and the forced
 * platform, so any test may set both. Most tests take every table row before an action and compare
 * afterwards, and list the live folder to see that only cardloom.db and kept earlier databases
 * remain.
 */
#include "BackupTestSupport.h"

#include "backup/BackupToSelfException.h"
#include "backup/DatabaseFileError.h"
#include "backup/DatabaseService.h"
#include "backup/DatabaseSnapshot.h"
#include "backup/RestoreListener.h"
#include "backup/SharedFileInbox.h"
#include "backup/SiblingFile.h"
#include "backup/TempFiles.h"
#include "model/Id.h"
#include "model/Tag.h"
#include "shell/FeatureToggle.h"
#include "store/Schema.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace BackupTestSupport;

// What offering a file for a restore gives.
enum class Verdict { Replaced, Refused, BackupToSelf, NewerVersion };
// Registered so these types can be columns of the data tables below.
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(FeatureToggle::Platform)
Q_DECLARE_METATYPE(RestoreOutcome::Kind)

class DatabaseServiceTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests; each test works in its own subfolder of it.
    QTemporaryDir m_dir;
    // Named by a new id in init, so listing it shows only the current test's files.
    QString m_data;  // the live database's folder
    QString m_live;
    std::unique_ptr<MyDatabase> m_db;
    std::unique_ptr<DatabaseService> m_service;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A new database file at `file` holding the collection `name`.
    QString makeBackup(const QString& file, const QString& name) {
        QFile::remove(path(file));
        MyDatabase database(MyDatabase::constructDb(path(file)));
        fillCollection(database, name);
        database.close();
        return path(file);
    }

    // Maps replaceDatabase's true or false and two kinds of exception onto a Verdict; any other
    // DatabaseFileError is rethrown, so it fails the test instead of counting as a refusal.
    Verdict offer(const QString& file) {
        try {
            return m_service->replaceDatabase(file) ? Verdict::Replaced : Verdict::Refused;
        } catch (const BackupToSelfException&) {
            return Verdict::BackupToSelf;
        } catch (const DatabaseFileError& error) {
            if (error.kind() == DatabaseFileError::Kind::NewerVersion) {
                return Verdict::NewerVersion;
            }
            throw;
        }
    }

    // The titles are taken right after subscribing, with no wait, so the result relies on the
    // watch calling back at once; the subscription ends when watch goes out of scope.
    QStringList cardTitles() {
        MemoryDraftStorage drafts;
        MetaCardRepository repository(*m_db, drafts);
        QStringList titles;
        const Subscription watch = repository.watchListAllMetaCards([&](QList<MetaCard> cards) {
            titles.clear();
            for (const MetaCard& card : cards) {
                titles.append(card.title);
            }
        });
        titles.sort();
        return titles;
    }

private slots:
    // Each test starts on the desktop platform with two live cards, Live parent and Live child,
    // and Live gone in the trash.
    void init() {
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux);
        m_data = path(Id::newId());
        QDir().mkpath(m_data);
        m_live = m_data + "/cardloom.db";
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_live));
        fillCollection(*m_db, "Live");
        m_service = std::make_unique<DatabaseService>(*m_db);
    }
    // The service, built on *m_db, is released before the database.
    void cleanup() {
        SiblingFile::injectFaultsForTesting({});
        m_service.reset();
        m_db.reset();
        FeatureToggle::setPlatformForTesting(std::nullopt);
    }

    void exportThenImportGivesBackEveryRow() {
        const QString backup = path("backup.db");
        m_service->exportDatabaseTo(backup);
        const auto exported = tableRows(m_live);
        QCOMPARE(tableRows(backup), exported);

        // Changes after the export, in every kind of row...
        fillCollection(*m_db, "Later");
        TrashRepository(*m_db).clear();
        QVERIFY(tableRows(m_live) != exported);

        QVERIFY(m_service->replaceDatabase(backup));
        // ...are gone, and the same database object reads and writes the restored file.
        QCOMPARE(tableRows(m_live), exported);
        // Live gone was in the trash, not among the cards, so only two titles come back.
        QCOMPARE(cardTitles(), (QStringList{"Live child", "Live parent"}));
        fillCollection(*m_db, "After");
        // Two restored cards plus the two of the collection "After".
        QCOMPARE(cardTitles().size(), 4);
    }

    // An empty, missing or folder path all count as a backup to self, the verdict of a file shared
    // back empty; only rows marked Replaced change the live file.
    void offeredFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("empty file") << "empty" << Verdict::BackupToSelf;
        QTest::newRow("missing file") << "missing" << Verdict::BackupToSelf;
        QTest::newRow("folder") << "folder" << Verdict::BackupToSelf;
        QTest::newRow("text file") << "text" << Verdict::Refused;
        QTest::newRow("JPEG picture") << "jpeg" << Verdict::Refused;
        QTest::newRow("another program's database") << "foreign" << Verdict::Refused;
        QTest::newRow("backup cut short") << "truncated" << Verdict::Refused;
        QTest::newRow("backup with a page overwritten") << "damaged" << Verdict::Refused;
        QTest::newRow("version 3 without tag table") << "no tags" << Verdict::Refused;
        QTest::newRow("newer version it cannot read")
            << "newer unreadable" << Verdict::NewerVersion;
        QTest::newRow("read-only backup") << "read-only" << Verdict::Replaced;
        QTest::newRow("version 1 backup") << "version 1" << Verdict::Replaced;
        QTest::newRow("database without tables") << "no tables" << Verdict::Replaced;
        QTest::newRow("newer version it can read") << "newer readable" << Verdict::Replaced;
        QTest::newRow("file address") << "address" << Verdict::Replaced;
    }
    void offeredFiles() {
        QFETCH(QString, kind);
        QFETCH(Verdict, verdict);
        QString file = path(kind + ".db");
        // Differs from file only for "address", where the file is offered as a file URL.
        QString offered = file;
        if (kind == "empty") {
            writeFile(file, {});
        } else if (kind == "missing") {
            QFile::remove(file);
        } else if (kind == "folder") {
            QDir().mkpath(file);
        } else if (kind == "text") {
            writeFile(file, "Shopping list\nmilk\nbread\n");
        } else if (kind == "jpeg") {
            // A 2x2 picture as a camera or an image editor writes it (JFIF, baseline).
            writeFile(
                file,
                QByteArray::fromHex(
                    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e12"
                    "11101318281a181616183123251d283a333d3c3933383740485c4e404457453738506d51"
                    "575f626768673e4d71797064785c656763ffdb0043011112121815182f1a1a2f63423842"
                    "636363636363636363636363636363636363636363636363636363636363636363636363"
                    "6363636363636363636363636363ffc00011080002000203012200021101031101ffc400"
                    "1500010100000000000000000000000000000005ffc40014100100000000000000000000"
                    "000000000000ffc4001501010100000000000000000000000000000405ffc40014110100"
                    "000000000000000000000000000000ffda000c03010002110311003f009c02a00fffd9"));
        } else if (kind == "foreign") {
            sql::Connection other(file);
            other.execute(
                "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT);"
                "INSERT INTO moz_places (url) VALUES ('https://example.org');");
        } else if (kind == "truncated" || kind == "damaged") {
            const QByteArray whole = fileBytes(makeBackup("whole.db", "Whole"));
            // More than eight 4096-byte blocks, so the cut half and the overwritten block lie
            // inside real content.
            QVERIFY(whole.size() > 8 * 4096);
            QByteArray part = whole.left(whole.size() / 2);
            if (kind == "damaged") {
                part = whole;
                // Keeps the full length but fills the third block from the end with one byte
                // value; for a 40960-byte file that is bytes 28672 to 32767.
                part.replace(part.size() - 3 * 4096, 4096, QByteArray(4096, '\x5a'));
            }
            writeFile(file, part);
        } else if (kind == "no tags") {
            makeBackup(kind + ".db", "NoTags");
            // A current backup with the tag table dropped.
            sql::Connection(file).execute("DROP TABLE tag_rows;");
        } else if (kind == "newer unreadable" || kind == "newer readable") {
            makeBackup(kind + ".db", "Newer");
            sql::Connection newer(file);
            // A version above the current one; only renaming a column of the cards table makes it
            // unreadable.
            newer.execute("PRAGMA user_version = 9;");
            if (kind == "newer unreadable") {
                newer.execute("ALTER TABLE meta_card_rows RENAME COLUMN title TO heading;");
            }
        } else if (kind == "read-only") {
            makeBackup(kind + ".db", "ReadOnly");
            // Read permission only: the file is read, never written, so the restore still
            // succeeds.
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (kind == "version 1") {
            // A version 1 file built from the schema's create statements for six names, with one
            // card row.
            sql::Connection old(file);
            for (const char* name : {"meta_card_rows", "tag_rows", "tag_rows_name",
                                     "meta_card_tag_rows", "edge_rows", "reference_rows"}) {
                old.execute(Schema::createStatement(name));
            }
            old.execute(
                "INSERT INTO meta_card_rows VALUES "
                "('old1', 'Old card', 'From long ago', 1500000000, 1500000000, 0, 0);"
                "PRAGMA user_version = 1;");
        } else if (kind == "no tables") {
            sql::Connection(file).execute("CREATE TABLE t (x); DROP TABLE t;");
        } else if (kind == "address") {
            makeBackup(kind + ".db", "Address");
            offered = QUrl::fromLocalFile(file).toString();
        }
        // Taken after the file is built, to show the offer does not touch it.
        const QByteArray offeredBytes = fileBytes(file);
        const auto liveBefore = tableRows(m_live);

        if (kind == "version 1") {
            // Migration of a version 1 file logs two steps, from 1 and from 2.
            QTest::ignoreMessage(QtInfoMsg, "======= Executing migration from==1 ========");
            QTest::ignoreMessage(QtInfoMsg, "======= Executing migration from==2 ========");
        }
        if (verdict != Verdict::Replaced) {
            // Each refusing verdict logs a line starting with the offered path and " is ".
            QTest::ignoreMessage(
                QtInfoMsg, QRegularExpression("^" + QRegularExpression::escape(file) + " is "));
        }
        QCOMPARE(offer(offered), verdict);

        // The offered file is never written to.
        QCOMPARE(fileBytes(file), offeredBytes);
        // Nothing but the database and the copy of the one it replaced stays in its folder.
        const QStringList previous = m_service->previousDatabases();
        // Exactly one earlier database is kept after a replacement, none after a refusal, and it
        // holds the rows the live file had before.
        QCOMPARE(previous.size(), verdict == Verdict::Replaced ? 1 : 0);
        QStringList expected = {"cardloom.db"};
        if (!previous.isEmpty()) {
            expected.append(QFileInfo(previous.first()).fileName());
            QCOMPARE(tableRows(previous.first()), liveBefore);
        }
        expected.sort();
        // The listing includes hidden files, so any leftover temporary file would fail this.
        QCOMPARE(fileNames(m_data), expected);
        if (verdict != Verdict::Replaced) {
            QCOMPARE(tableRows(m_live), liveBefore);
            return;
        }
        // The live file holds the offered content at the current version (or its newer one).
        const int version = userVersion(m_live);
        // A restored file is migrated to the current version, except a readable newer one, which
        // keeps its 9.
        QCOMPARE(version, kind == "newer readable" ? 9 : Schema::kVersion);
        if (kind == "version 1") {
            QCOMPARE(cardTitles(), QStringList{"Old card"});
            // The migration works on the live copy; the offered file stays at version 1.
            QCOMPARE(userVersion(file), 1);
        } else if (kind == "no tables") {
            QVERIFY(cardTitles().isEmpty());
        } else {
            // The offered collection's parent and child, none of the live cards.
            QVERIFY(cardTitles().size() == 2);
            QVERIFY(!cardTitles().contains("Live child"));
        }
    }

    // Four watched lists and the pinned-config watch must each run again on the new file after a
    // replacement by bytes, without new subscriptions.
    void everyWatchedReadRunsAgainOnTheNewFile() {
        MemoryDraftStorage drafts;
        MetaCardRepository cards(*m_db, drafts);
        TrashRepository trash(*m_db);
        ProjectRepository projects(*m_db);
        // ConfigService reads from the test's database here and is pointed back at the app's
        // instance at the end.
        ConfigService::useDatabase(*m_db);
        QStringList cardTitles, trashTitles, tagNames, projectNames;
        const Subscription allCards = cards.watchListAllMetaCards([&](QList<MetaCard> list) {
            cardTitles.clear();
            for (const MetaCard& card : list) {
                cardTitles.append(card.title);
            }
        });
        const Subscription trashed = trash.watchListDeletedMetaCard([&](QList<MetaCard> list) {
            trashTitles.clear();
            for (const MetaCard& card : list) {
                trashTitles.append(card.title);
            }
        });
        const Subscription tags = cards.watchListTagWithCounts([&](QList<Tag> list) {
            tagNames.clear();
            for (const Tag& tag : list) {
                tagNames.append(tag.name);
            }
        });
        const Subscription projectList =
            projects.watchListProjectsWithCounts([&](QList<Project> list) {
                projectNames.clear();
                for (const Project& project : list) {
                    projectNames.append(project.name);
                }
            });
        // The first pinned project id of Live, which must change after the replacement.
        const QString pinnedBefore = ConfigService::pinnedProjects().value(0);
        // The watch's value must grow past this once the new file's pins are read.
        const int pinsSeen = ConfigService::watch().value();
        QCOMPARE(trashTitles, QStringList{"Live gone"});

        m_service->replaceDatabaseByBytes(fileBytes(makeBackup("other.db", "Other")));

        // Waits, since the watches may run again later than the call returns; the other lists are
        // read once the trash has changed.
        QTRY_COMPARE(trashTitles, QStringList{"Other gone"});
        cardTitles.sort();
        QCOMPARE(cardTitles, (QStringList{"Other child", "Other parent"}));
        QVERIFY(tagNames.contains("Other") && !tagNames.contains("Live"));
        QCOMPARE(projectNames, QStringList{"Other project"});
        QVERIFY(ConfigService::watch().value() > pinsSeen);
        QVERIFY(!ConfigService::pinnedProjects().isEmpty());
        QVERIFY(ConfigService::pinnedProjects().value(0) != pinnedBefore);
        ConfigService::useDatabase(MyDatabase::instance());
    }

    void failedReplacementLeavesTheLiveDatabase_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full half-way") << "write";
        QTest::newRow("rename refused") << "rename";
        QTest::newRow("folder read-only") << "read-only folder";
    }
    void failedReplacementLeavesTheLiveDatabase() {
        QFETCH(QString, fault);
        const QString backup = makeBackup("backup.db", "Backup");
        const auto liveBefore = tableRows(m_live);
        const QStringList filesBefore = fileNames(m_data);
        if (fault == "write") {
            // The write stops half-way through the copy, as on a full disk.
            SiblingFile::injectFaultsForTesting({.failAfterBytes = fileBytes(backup).size() / 2});
        } else if (fault == "rename") {
            SiblingFile::injectFaultsForTesting({.failCommit = true});
        } else {
            // The superuser can write into a read-only folder, so this row cannot fail the write.
            if (geteuid() == 0) {
                QSKIP("Permissions do not bind the superuser");
            }
            // Read and enter only: no new file can be created in the folder.
            QVERIFY(QFile::setPermissions(m_data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Each fault logs a line containing " is not valid database, ".
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(" is not valid database, "));
        try {
            m_service->replaceDatabase(backup);
            QFAIL("The replacement should have failed");
        } catch (const DatabaseFileError& error) {
            QCOMPARE(error.kind(), DatabaseFileError::Kind::WriteFailed);
        }
        // Write permission comes back before the checks, so the folder can be read and later
        // removed.
        QFile::setPermissions(
            m_data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(tableRows(m_live), liveBefore);
        // No partial copy or temporary file is left behind.
        QCOMPARE(fileNames(m_data), filesBefore);
        // The program keeps working on it.
        fillCollection(*m_db, "Next");
        // The two live cards plus the two of "Next".
        QCOMPARE(cardTitles().size(), 4);
    }

    void replacementsKeepTheLastFewDatabases() {
        QStringList contents;  // what each replacement replaced, in order
        // contents[i] holds the live card rows that replacement i replaced.
        for (int i = 0; i < 4; ++i) {
            contents.append(tableRows(m_live).value("meta_card_rows").join('\n'));
            m_service->replaceDatabaseByBytes(
                fileBytes(makeBackup(QString("b%1.db").arg(i), QString("B%1").arg(i))));
        }
        const QStringList kept = m_service->previousDatabases();
        // Four replacements, of which only kKeptPrevious are kept.
        QCOMPARE(kept.size(), DatabaseService::kKeptPrevious);
        for (int i = 0; i < kept.size(); ++i) {
            QVERIFY(QFileInfo(kept[i]).fileName().startsWith("cardloom_before_restore_"));
            // Newest first: kept[0] matches contents[3], what the fourth replacement replaced, and
            // so on backwards.
            QCOMPARE(tableRows(kept[i]).value("meta_card_rows").join('\n'),
                     contents[contents.size() - 1 - i]);
        }
    }

    void bytesThatAreNoDatabaseAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << QByteArray();
        QTest::newRow("text") << QByteArray("not a database");
        // 8192 zero bytes, besides no bytes and plain text.
        QTest::newRow("zeros") << QByteArray(8192, '\0');
    }
    void bytesThatAreNoDatabaseAreRefused() {
        QFETCH(QByteArray, bytes);
        const auto liveBefore = tableRows(m_live);
        try {
            m_service->replaceDatabaseByBytes(bytes);
            QFAIL("The bytes should have been refused");
        } catch (const DatabaseFileError& error) {
            // Every such input is reported as an invalid file, not as a write failure.
            QVERIFY(error.isInvalidFile());
        }
        QCOMPARE(tableRows(m_live), liveBefore);
        // Nothing is written next to the live file.
        QCOMPARE(fileNames(m_data), QStringList{"cardloom.db"});
    }

    void snapshotTakesWritesMadeWhileItCopies() {
        const QString copy = path("snapshot.db");
        auto snapshot = m_service->startSnapshot(copy);
        // step returns false while there is more to copy, so the copy is still unfinished here.
        QVERIFY(!snapshot->step(1));
        MemoryDraftStorage drafts;
        // A write made between steps must still reach the finished copy.
        MetaCardRepository(*m_db, drafts).createOrUpdateMetaCard(MetaCard{.title = "Meanwhile"});
        while (!snapshot->step(1)) {
        }
        // Until commit the copy has not taken its name.
        QVERIFY(!QFileInfo::exists(copy));  // only a complete copy takes the name
        snapshot->commit();
        // Includes the card written while copying.
        QCOMPARE(tableRows(copy), tableRows(m_live));
    }

    void copyToTheTemporaryFolder() {
        // A new id in the name keeps runs from meeting in the shared temporary folder.
        const QString name = "cardloom_" + Id::newId() + ".db.temp";
        const QString copy = m_service->copyDatabaseToTempDir(name);
        QCOMPARE(copy, QDir::temp().filePath(name));
        QCOMPARE(tableRows(copy), tableRows(m_live));
        QFile::remove(copy);
        // A name reaching out of the temporary folder throws FileError.
        QVERIFY_THROWS_EXCEPTION(FileError, m_service->copyDatabaseToTempDir("../escape.db"));
    }

    // What a phone writes before it shares a file: an earlier file of the name (an export in the
    // same second) is replaced, and a name with a folder in it is refused.
    void bytesWrittenToTheTemporaryFolder() {
        const QString name = "cardloom_" + Id::newId() + ".zip";
        // The second, shorter text must replace the first fully, with nothing of the longer text
        // left at the end.
        const QString written = writeBytesToTemp(name, "first and longer");
        QCOMPARE(written, QDir::temp().filePath(name));
        QCOMPARE(writeBytesToTemp(name, "second"), written);
        QCOMPARE(fileBytes(written), QByteArray("second"));
        // No other file starting with the name, such as a temporary sibling, stays behind.
        QCOMPARE(QDir::temp().entryList({name + "*"}, QDir::Files), QStringList{name});
        QFile::remove(written);
        QVERIFY_THROWS_EXCEPTION(FileError, writeBytesToTemp("../escape.zip", "x"));
        // An empty name is refused as well as one with a folder part.
        QVERIFY_THROWS_EXCEPTION(FileError, writeBytesToTemp("", "x"));
    }

    void testsReportWithoutTouchingTheFile() {
        const QString backup = makeBackup("valid.db", "Valid");
        const QByteArray bytes = fileBytes(backup);
        // Both tests only read the file; its bytes stay the same.
        QVERIFY(m_service->testValidDatabaseFile(backup));
        QVERIFY(!m_service->testBackupToSelf(backup));
        QCOMPARE(fileBytes(backup), bytes);
        const QString empty = path("zero.db");
        writeFile(empty, {});
        QTest::ignoreMessage(QtInfoMsg, qPrintable(empty + " is empty. Probably by share to self"));
        // An empty file counts as a backup to self and logs why.
        QVERIFY(m_service->testBackupToSelf(empty));
    }

    // ---- Flows with the user

    void exportOffersAStampedFile_data() {
        QTest::addColumn<FeatureToggle::Platform>("platform");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("desktop") << FeatureToggle::Platform::Linux << false;
        QTest::newRow("desktop, cancelled") << FeatureToggle::Platform::Windows << true;
        // Windows and Linux are desktops here and Android a phone, which shares instead of showing
        // a save dialog.
        QTest::newRow("phone") << FeatureToggle::Platform::Android << false;
    }
    void exportOffersAStampedFile() {
        QFETCH(FeatureToggle::Platform, platform);
        QFETCH(bool, cancel);
        FeatureToggle::setPlatformForTesting(platform);
        ScriptedPlatform files;
        const QString chosen = path(Id::newId() + ".db");
        if (!cancel) {
            // The dialog answers with a file URL; the outcome must give it back as a local path.
            files.savePath = QUrl::fromLocalFile(chosen).toString();
        }
        std::optional<ExportOutcome> outcome;
        m_service->exportDatabase(files, [&](ExportOutcome o) { outcome = o; });
        // Waits, since the outcome may come after exportDatabase returns.
        QTRY_VERIFY(outcome);
        const QRegularExpression name("^cardloom_\\d{12}\\.db$");
        if (FeatureToggle::isMobile()) {
            QCOMPARE(outcome->kind, ExportOutcome::Kind::Shared);
            QCOMPARE(files.sharedPaths.size(), 1);
            QVERIFY(name.match(QFileInfo(files.sharedPaths[0]).fileName()).hasMatch());
            // The shared copy holds the live rows and is removed, as it lies outside the test
            // folder.
            QCOMPARE(tableRows(files.sharedPaths[0]), tableRows(m_live));
            QFile::remove(files.sharedPaths[0]);
            return;
        }
        QCOMPARE(files.proposedNames.size(), 1);
        // The save dialog is offered a stamped name, cardloom_ plus 12 digits.
        QVERIFY(name.match(files.proposedNames[0]).hasMatch());
        if (cancel) {
            QCOMPARE(outcome->kind, ExportOutcome::Kind::Cancelled);
            // Cancelling writes nothing at the chosen path.
            QVERIFY(!QFileInfo::exists(chosen));
            return;
        }
        QCOMPARE(outcome->kind, ExportOutcome::Kind::Saved);
        QCOMPARE(outcome->path, chosen);
        QCOMPARE(tableRows(chosen), tableRows(m_live));
    }

    void restoreFlows_data() {
        QTest::addColumn<FeatureToggle::Platform>("platform");
        // A cancelled picker and a refused permission both end as NotValid with the invalid-file
        // message.
        QTest::addColumn<QString>("file");  // "" = the user cancels the picker
        QTest::addColumn<bool>("permission");
        QTest::addColumn<RestoreOutcome::Kind>("kind");
        QTest::addColumn<QString>("message");
        const auto desktop = FeatureToggle::Platform::Linux;
        const auto phone = FeatureToggle::Platform::Android;
        const QString ok = "Importing backup data successfully";
        const QString invalid = "Not valid backup file of cardloom";
        const QString self = "Please share backup file to other targets";
        const QString unreadable = "The file is empty or cannot be read";
        QTest::newRow("desktop: picker cancelled")
            << desktop << "" << true << RestoreOutcome::Kind::NotValid << invalid;
        QTest::newRow("desktop: backup")
            << desktop << "backup" << true << RestoreOutcome::Kind::Replaced << ok;
        QTest::newRow("desktop: empty file")
            << desktop << "empty" << true << RestoreOutcome::Kind::BackupToSelf << unreadable;
        QTest::newRow("desktop: text file")
            << desktop << "text" << true << RestoreOutcome::Kind::NotValid << invalid;
        QTest::newRow("desktop: newer version")
            << desktop << "newer" << true << RestoreOutcome::Kind::Failed
            << "This backup comes from a newer version of Cardloom. Update Cardloom to restore "
               "it.";
        QTest::newRow("phone: permission refused")
            << phone << "backup" << false << RestoreOutcome::Kind::NotValid << invalid;
        QTest::newRow("phone: backup")
            << phone << "backup" << true << RestoreOutcome::Kind::Replaced << ok;
        // The same empty file gives the unreadable message on a desktop but asks a phone user to
        // share elsewhere.
        QTest::newRow("phone: shared back to itself")
            << phone << "empty" << true << RestoreOutcome::Kind::BackupToSelf << self;
    }
    void restoreFlows() {
        QFETCH(FeatureToggle::Platform, platform);
        QFETCH(QString, file);
        QFETCH(bool, permission);
        QFETCH(RestoreOutcome::Kind, kind);
        QFETCH(QString, message);
        FeatureToggle::setPlatformForTesting(platform);
        ScriptedPlatform files;
        files.permission = permission;
        const QString picked = path(file + ".db");
        if (file == "backup") {
            makeBackup(file + ".db", "Picked");
        } else if (file == "empty") {
            writeFile(picked, {});
        } else if (file == "text") {
            writeFile(picked, "hello");
        } else if (file == "newer") {
            makeBackup(file + ".db", "Newer");
            // Version 4 without the tag table, reported as coming from a newer version.
            sql::Connection(picked).execute("PRAGMA user_version = 4; DROP TABLE tag_rows;");
        }
        if (!file.isEmpty()) {
            // Phones hand shared files over as file addresses.
            files.pickedPath =
                FeatureToggle::isMobile() ? QUrl::fromLocalFile(picked).toString() : picked;
        }
        const auto liveBefore = tableRows(m_live);
        // A log line is expected only when a file was picked and permission given, that is when
        // the service got to check it.
        if (kind != RestoreOutcome::Kind::Replaced && !file.isEmpty() && permission) {
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(" is (empty|not valid)"));
        }
        std::optional<RestoreOutcome> outcome;
        m_service->importDatabase(files, [&](RestoreOutcome o) { outcome = o; });
        QTRY_VERIFY(outcome);
        QCOMPARE(outcome->kind, kind);
        QCOMPARE(outcome->message, message);
        // Storage permission is asked once on a phone and never on a desktop.
        QCOMPARE(files.permissionRequests, FeatureToggle::isMobile() ? 1 : 0);
        if (kind == RestoreOutcome::Kind::Replaced) {
            QCOMPARE(tableRows(m_live), tableRows(picked));
            QVERIFY(cardTitles().contains("Picked child"));
        } else {
            QCOMPARE(tableRows(m_live), liveBefore);
        }
    }

    // Restore by sharing: the files of the start once, then each shared list, of which only the
    // first file counts; a failure of the platform's stream only reaches the log.
    void sharedFilesRestoreFromTheFirstOfEachList() {
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Android);
        const QString first = makeBackup("first.db", "First");
        const QString second = makeBackup("second.db", "Second");
        const QString third = makeBackup("third.db", "Third");
        SharedFileInbox inbox;
        inbox.setInitialFiles({QUrl::fromLocalFile(first).toString()});
        ScriptedPlatform files;
        QList<RestoreOutcome::Kind> outcomes;
        // The listener works only while this handle lives; the initial files are taken at once.
        const auto listener = initRestoreListener(
            inbox, *m_service, files, [&](RestoreOutcome o) { outcomes.append(o.kind); });
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.last(), RestoreOutcome::Kind::Replaced);
        QCOMPARE(tableRows(m_live), tableRows(first));
        // The initial files are taken from the inbox, so they are restored only once.
        QVERIFY(inbox.takeInitialFiles().isEmpty());

        // Of the three files only the first, third.db, is restored.
        inbox.deliver({third, second, first});
        QTRY_COMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes.last(), RestoreOutcome::Kind::Replaced);
        QCOMPARE(tableRows(m_live), tableRows(third));
        // One permission request per restore: the initial file and the delivered list.
        QCOMPARE(files.permissionRequests, 2);

        inbox.reportFailure("the stream broke");
        // Neither a reported failure nor an empty list produces an outcome.
        inbox.deliver({});
        // Gives queued deliveries time to arrive before checking that none came.
        QTest::qWait(50);
        QCOMPARE(outcomes.size(), 2);
    }
};

QTEST_GUILESS_MAIN(DatabaseServiceTest)
#include "tst_database_service.moc"
