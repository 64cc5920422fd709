/*
 * Carries out the service's work on the database file: it finds the live file through the
 * connection, writes consistent copies, checks candidate files and replaces the live file. A
 * replacement has two halves. DatabaseCandidate copies and prepares the new file, possibly on a
 * background thread. install then hands MyDatabase::replaceFile a step that keeps the live file
 * under a dated name and commits the candidate into place, and afterwards prunes the older dated
 * copies. The asynchronous flows chain platform callbacks, background work and event-loop slices,
 * and each schedules its queued work against m_context.
 */
#include "backup/DatabaseService.h"

#include "backup/BackupToSelfException.h"
#include "backup/DatabaseFileError.h"
#include "backup/FilePlatform.h"
#include "backup/SiblingFile.h"
#include "backup/TempFiles.h"
#include "backup/TimestampString.h"
#include "shell/Background.h"
#include "shell/FeatureToggle.h"
#include "store/MyDatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace {

// Pages copied per turn of the event loop by an export (4 MiB with SQLite's default pages).
constexpr int kPagesPerSlice = 1024;

void printEmpty(const QString& path) {
    qInfo().noquote() << path + QStringLiteral(" is empty. Probably by share to self");
}

void printInvalid(const QString& path, const QString& error) {
    qInfo().noquote() << path + QStringLiteral(" is not valid database, ") + error;
}

// For a live file cards.db the prefix is "cards_before_restore_"; completeBaseName keeps
// everything before the last dot, so a.b.db gives "a.b_before_restore_".
QString previousPrefix(const QFileInfo& live) {
    return live.completeBaseName() + QStringLiteral("_before_restore_");
}

// The suffix with its dot, or nothing when the live file has none, so the dated copies keep the
// live file's extension.
QString previousSuffix(const QFileInfo& live) {
    return live.suffix().isEmpty() ? QString() : QLatin1Char('.') + live.suffix();
}

QString translated(const char* key) {
    return QCoreApplication::translate("Messages", key);
}

RestoreOutcome notValid() {
    return {RestoreOutcome::Kind::NotValid, translated("Not valid backup file of cardloom")};
}

// An empty or unreadable file. A phone hands over an empty file when a backup is shared back
// into this program, so phones say where to share it; on a desktop the user picked it.
RestoreOutcome unreadable() {
    if (FeatureToggle::isMobile()) {
        return {RestoreOutcome::Kind::BackupToSelf, BackupToSelfException::message()};
    }
    return {RestoreOutcome::Kind::BackupToSelf, translated("The file is empty or cannot be read")};
}

}  // namespace

DatabaseService::DatabaseService(MyDatabase& database) : m_database(database) {}

DatabaseService::~DatabaseService() = default;

// A function-local static, built on the first call against MyDatabase::instance() and returned on
// every later call.
DatabaseService& DatabaseService::instance() {
    static DatabaseService service(MyDatabase::instance());
    return service;
}

// ---- The file --------------------------------------------------------------------------------

QString DatabaseService::getDatabaseFilePath() {
    // Read from the connection on each call rather than stored.
    return m_database.connection().path();
}

QFileInfo DatabaseService::getDatabaseFile() {
    return QFileInfo(getDatabaseFilePath());
}

// ---- Copies ----------------------------------------------------------------------------------

void DatabaseService::exportDatabaseTo(const QString& path) {
    // Blocking: copy steps through all pages, retrying a busy source for up to about ten seconds,
    // then commits.
    DatabaseSnapshot::copy(m_database.connection(), path);
}

QString DatabaseService::copyDatabaseToTempDir(const QString& name) {
    // An existing file at that path is replaced only once the copy is complete.
    const QString path = TempFiles::pathOf(name);
    exportDatabaseTo(path);
    return path;
}

std::unique_ptr<DatabaseSnapshot> DatabaseService::startSnapshot(const QString& path) {
    return std::make_unique<DatabaseSnapshot>(m_database.connection(), path);
}

// ---- Checks ----------------------------------------------------------------------------------

bool DatabaseService::testBackupToSelf(const QString& path) {
    // One byte is enough to tell the cases apart. A failed open, a read error (-1) and a zero-byte
    // read all give true. One byte read gives false, without looking at what the file holds.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printInvalid(path, file.errorString());
        return true;
    }
    char first = 0;
    const qint64 read = file.read(&first, 1);
    if (read < 0) {
        printInvalid(path, file.errorString());
        return true;
    }
    if (read == 0) {
        printEmpty(path);
        return true;
    }
    return false;
}

bool DatabaseService::testValidDatabaseFile(const QString& path) {
    const QFileInfo info(path);
    // A zero-length regular file is refused before any copy. A path that is not a regular file
    // goes on to the copy, and its failure is caught below.
    if (info.isFile() && info.size() == 0) {
        printEmpty(path);
        return false;
    }
    try {
        // The checks and the schema upgrade write to the file they check, so they run on a copy
        // inside a temporary folder. QTemporaryDir removes that folder at the end of scope, and
        // the source is only read.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            throw FileError(folder.errorString());
        }
        const QString copy = folder.filePath(QStringLiteral("candidate.db"));
        {
            // The inner scope ends the SiblingFile before checkAndPrepare opens the committed
            // copy.
            SiblingFile file(copy);
            file.copyFrom(path);
            file.commit();
        }
        DatabaseCandidate::checkAndPrepare(copy);
        return true;
    } catch (const std::exception& error) {
        printInvalid(path, QString::fromUtf8(error.what()));
        return false;
    }
}

// ---- Replacing -------------------------------------------------------------------------------

std::unique_ptr<DatabaseCandidate> DatabaseService::candidateFromFile(const QString& path) {
    try {
        auto candidate = DatabaseCandidate::fromFile(getDatabaseFilePath(), path);
        candidate->prepare();
        return candidate;
    } catch (const FileError& error) {
        // A FileError from copying or preparing is logged and reported as BackupToSelfException,
        // the same as an empty or unreadable file.
        printInvalid(path, error.message());
        throw BackupToSelfException();
    }
}

bool DatabaseService::replaceDatabase(const QString& given) {
    if (FeatureToggle::platform() == FeatureToggle::Platform::IOS) {
        qInfo().noquote() << QStringLiteral("Ios shared file path ") + given;
    }
    // The given path or file address becomes a local path before any check reads it.
    const QString path = FilePlatform::localPathOf(given);
    // An empty or unreadable file is refused before any copy is made.
    if (testBackupToSelf(path)) {
        throw BackupToSelfException();
    }
    try {
        std::unique_ptr<DatabaseCandidate> candidate = candidateFromFile(path);
        install(*candidate);
        return true;
    } catch (const DatabaseFileError& error) {
        printInvalid(path, error.message());
        // Rethrown for a failed write and for a newer-version file, so the caller can report them.
        // A file that is not a database, is damaged or is foreign returns false, with nothing
        // changed.
        if (!error.isInvalidFile() || error.kind() == DatabaseFileError::Kind::NewerVersion) {
            throw;
        }
        return false;
    }
}

// Unlike replaceDatabase, there is no emptiness check and no error is turned into another:
// whatever fromBytes, prepare or install raises reaches the caller.
void DatabaseService::replaceDatabaseByBytes(const QByteArray& bytes) {
    auto candidate = DatabaseCandidate::fromBytes(getDatabaseFilePath(), bytes);
    candidate->prepare();
    install(*candidate);
}

void DatabaseService::install(DatabaseCandidate& candidate) {
    // The live path is read before the swap. It names both the file being replaced and the folder
    // whose dated copies and leftovers are cleaned afterwards.
    const QString live = getDatabaseFilePath();
    try {
        m_database.replaceFile([&] {
            // The dated copy is made first, so the old content keeps a name before commit moves
            // the candidate onto the live path.
            const QString previous = keepPrevious(live);
            try {
                candidate.file().commit();
            } catch (...) {
                // The live file is still the one kept: no second copy of it stays behind.
                if (!previous.isEmpty()) {
                    QFile::remove(previous);
                }
                throw;
            }
        });
    } catch (const FileError& error) {
        // Failures of the file system and of the store are both reported as WriteFailed, keeping
        // only their message.
        throw DatabaseFileError(DatabaseFileError::Kind::WriteFailed, error.message());
    } catch (const StoreError& error) {
        throw DatabaseFileError(DatabaseFileError::Kind::WriteFailed, error.message());
    }
    // Pruning runs only after a successful swap. The list is newest first, so indices from
    // kKeptPrevious (3) on are the oldest: with five dated copies, the fourth and fifth are
    // removed. A failed removal is ignored.
    const QStringList kept = previousDatabases();
    for (qsizetype i = kKeptPrevious; i < kept.size(); ++i) {
        QFile::remove(kept[i]);
    }
    // What a crash during an earlier replacement may have left next to the live file.
    SiblingFile::removeLeftovers(live);
}

QString DatabaseService::keepPrevious(const QString& live) {
    const QFileInfo info(live);
    // With no live file there is nothing to keep. The empty return tells install that no copy
    // needs removing on failure.
    if (!info.exists()) {
        return {};
    }
    QDir folder = info.absoluteDir();
    // The name is prefix + timestamp + suffix. If that already exists, _2, _3, and so on is put
    // before the suffix until a name is free: cards_before_restore_<stamp>_2.db.
    const QString base = previousPrefix(info) + timestampString();
    QString name = base + previousSuffix(info);
    for (int n = 2; folder.exists(name); ++n) {
        name = base + QLatin1Char('_') + QString::number(n) + previousSuffix(info);
    }
    const QString copy = folder.filePath(name);
    // A second name for the file: the old content stays under it once the new file has taken
    // the live name. A file system without such links gets a copy.
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(live).toStdString(),
                                      QFile::encodeName(copy).toStdString(), error);
    if (error) {
        // The link failed, so a full copy is written through SiblingFile and committed under the
        // dated name.
        SiblingFile file(copy);
        file.copyFrom(live);
        file.commit();
    } else {
        // A new link changes only the folder's entries, so the folder is synced to put the new
        // name on the disk.
        FileSync::syncFolder(folder.absolutePath());
    }
    return copy;
}

QStringList DatabaseService::previousDatabases() {
    const QFileInfo info(getDatabaseFilePath());
    const QDir folder = info.absoluteDir();
    // The pattern prefix*suffix selects the dated copies. Newest first comes only from reverse
    // name order, so it depends on the stamp's text sorting in time order.
    const QStringList names =
        folder.entryList({previousPrefix(info) + QStringLiteral("*") + previousSuffix(info)},
                         QDir::Files, QDir::Name | QDir::Reversed);
    QStringList paths;
    for (const QString& name : names) {
        paths.append(folder.filePath(name));
    }
    return paths;
}

// ---- Flows with the user ---------------------------------------------------------------------

namespace {

// A snapshot written a slice of pages per turn of the event loop.
struct SnapshotSlices : std::enable_shared_from_this<SnapshotSlices> {
    // The copy in progress. It is reset when it finishes or fails, and its destructor closes its
    // SQLite handles.
    std::unique_ptr<DatabaseSnapshot> snapshot;
    std::function<void(std::exception_ptr)> done;
    // Guards rescheduling: once m_context is destroyed, no further slice is queued.
    QPointer<QObject> context;

    // Each turn copies at most kPagesPerSlice pages. An unfinished copy, including a busy source,
    // queues another turn. That turn holds a shared_ptr to this object, which keeps it alive
    // between turns.
    void next() {
        std::exception_ptr failure;
        try {
            if (!snapshot->step(kPagesPerSlice)) {
                if (context) {
                    QTimer::singleShot(0, context, [self = shared_from_this()] { self->next(); });
                }
                return;
            }
            snapshot->commit();
        } catch (...) {
            failure = std::current_exception();
        }
        // Reset before done, so the snapshot's handles are closed before the callback runs. done
        // gets a null pointer on success or the caught exception.
        snapshot.reset();
        done(failure);
    }
};

}  // namespace

void DatabaseService::writeSnapshotInSlices(const QString& path,
                                            std::function<void(std::exception_ptr)> done) {
    // Held in a shared_ptr because next() uses shared_from_this to keep itself alive across queued
    // turns.
    auto slices = std::make_shared<SnapshotSlices>();
    slices->done = std::move(done);
    slices->context = &m_context;
    try {
        // A failure to start, such as a target that cannot be opened, is reported through done at
        // once instead of being thrown.
        slices->snapshot = startSnapshot(path);
    } catch (...) {
        slices->done(std::current_exception());
        return;
    }
    // The first slice is queued rather than run here, so this call returns before any page is
    // copied.
    QTimer::singleShot(0, &m_context, [slices] { slices->next(); });
}

void DatabaseService::exportDatabase(FilePlatform& platform,
                                     std::function<void(ExportOutcome)> done) {
    const QString name = backupFileName();
    // Turns an exception_ptr into a Failed outcome with the exception's text; it catches
    // std::exception only.
    auto failed = [done](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            qWarning("Export failed: %s", error.what());
            done({ExportOutcome::Kind::Failed, {}, QString::fromUtf8(error.what())});
        }
    };
    // Phones write the copy into the temporary folder, then offer it on the share sheet. Shared is
    // reported only when shareFile calls back.
    if (FeatureToggle::isMobile()) {
        QString path;
        try {
            path = TempFiles::pathOf(name);
        } catch (...) {
            failed(std::current_exception());
            return;
        }
        writeSnapshotInSlices(path, [&platform, path, done, failed](std::exception_ptr failure) {
            if (failure) {
                failed(failure);
                return;
            }
            platform.shareFile(path, [path, done] {
                done({ExportOutcome::Kind::Shared, path, {}});
            });
        });
        return;
    }
    // Neither a phone nor a desktop: nothing is written and the outcome is Unsupported.
    if (!FeatureToggle::isDesktop()) {
        done({ExportOutcome::Kind::Unsupported, {}, {}});
        return;
    }
    // The dialog answers later. A cancel ends with Cancelled; a chosen path becomes a local path
    // and is written in slices.
    platform.selectSaveFilePath(name, [this, done, failed](std::optional<QString> chosen) {
        if (!chosen) {
            done({ExportOutcome::Kind::Cancelled, {}, {}});
            return;
        }
        const QString path = FilePlatform::localPathOf(*chosen);
        writeSnapshotInSlices(path, [path, done, failed](std::exception_ptr failure) {
            if (failure) {
                failed(failure);
                return;
            }
            done({ExportOutcome::Kind::Saved, path, {}});
        });
    });
}

void DatabaseService::importDatabase(FilePlatform& platform,
                                     std::function<void(RestoreOutcome)> done) {
    platform.pickFilePath([this, &platform, done](std::optional<QString> picked) {
        if (!picked) {
            // A cancelled pick reports NotValid, the same outcome as a rejected file.
            done(notValid());
            return;
        }
        restoreFromFile(*picked, platform, done);
    });
}

void DatabaseService::restoreFromFile(const QString& given, FilePlatform& platform,
                                      std::function<void(RestoreOutcome)> done) {
    if (FeatureToggle::platform() == FeatureToggle::Platform::IOS) {
        qInfo().noquote() << QStringLiteral("Ios shared file path ") + given;
    }
    const QString path = FilePlatform::localPathOf(given);
    if (FeatureToggle::isDesktop()) {
        restoreGranted(path, done);
    } else if (FeatureToggle::isMobile()) {
        // The guard stops the permission callback from using a destroyed service. A denied
        // permission reports NotValid.
        QPointer<QObject> guard(&m_context);
        platform.requestStoragePermission([this, guard, path, done](bool granted) {
            if (!guard) {
                return;
            }
            if (!granted) {
                done(notValid());
                return;
            }
            restoreGranted(path, done);
        });
    } else {
        done(notValid());
    }
}

void DatabaseService::restoreGranted(const QString& path,
                                     std::function<void(RestoreOutcome)> done) {
    // Checked before the observer is told anything, so an empty file never shows the running
    // state.
    if (testBackupToSelf(path)) {
        done(unreadable());
        return;
    }
    // Read here, because the background work gets only the two paths and never the connection.
    const QString live = getDatabaseFilePath();
    if (m_restoring) {
        m_restoring(true);
    }
    // done is wrapped, so every later ending, success or failure, first tells the observer false.
    done = [this, done](RestoreOutcome outcome) {
        if (m_restoring) {
            m_restoring(false);
        }
        done(std::move(outcome));
    };
    // Copying and preparing run in runInBackground's work function. install runs in the completion
    // callback. Whatever result() or install raises is caught by the handlers below.
    runInBackground<std::shared_ptr<DatabaseCandidate>>(
        &m_context,
        [live, path] {
            std::shared_ptr<DatabaseCandidate> candidate = DatabaseCandidate::fromFile(live, path);
            candidate->prepare();
            return candidate;
        },
        [this, path, done](const std::function<std::shared_ptr<DatabaseCandidate>()>& result) {
            try {
                std::shared_ptr<DatabaseCandidate> candidate = result();
                install(*candidate);
                done({RestoreOutcome::Kind::Replaced,
                      translated("Importing backup data successfully")});
            } catch (const FileError& error) {
                printInvalid(path, error.message());
                done(unreadable());
            } catch (const DatabaseFileError& error) {
                printInvalid(path, error.message());
                // The same split as in replaceDatabase: a file that is not a database, is damaged
                // or is foreign becomes NotValid. A newer version or a failed write keeps its own
                // user message.
                if (error.isInvalidFile() &&
                    error.kind() != DatabaseFileError::Kind::NewerVersion) {
                    done(notValid());
                } else {
                    done({RestoreOutcome::Kind::Failed, error.userMessage()});
                }
            } catch (const std::exception& error) {
                // Any other exception is logged and reported as Failed, with the text saying the
                // cards are unchanged.
                printInvalid(path, QString::fromUtf8(error.what()));
                done({RestoreOutcome::Kind::Failed,
                      translated("Restoring failed, your cards are unchanged")});
            }
        });
}
