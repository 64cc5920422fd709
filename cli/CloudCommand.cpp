/*
 * Runs the app's WebDAV cloud backup from the command line. `parse` turns the arguments into
 * `Options`, then `runCloud` builds a `WebdavSyncConfig`, takes the password from the environment
 * or the secret store, and drives a `WebDavSync` through `waitForTask` calls. Each action starts
 * with a connection test. `backup` uploads, prunes and waits for the deletions; `list` prints the
 * complete copies newest first; `restore` first uploads the current database, then restores the
 * chosen copy. Argument errors print the usage and exit 2; any failure after that goes through
 * `messageOf` to one line on stderr and exits 1.
 */
#include "CliCommand.h"

#include "shell/PreferenceStore.h"
#include "sync/BackupFileName.h"
#include "sync/FileDatabaseFiles.h"
#include "sync/KeychainSecretStore.h"
#include "sync/SyncException.h"
#include "sync/SyncService.h"
#include "sync/TaskWait.h"
#include "sync/WebDavSync.h"
#include "sync/WebdavSyncConfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

constexpr const char* kUsage =
    "Usage: cardloom-cli cloud backup --db FILE --webdav URL --user NAME\n"
    "       cardloom-cli cloud list --webdav URL --user NAME\n"
    "       cardloom-cli cloud restore NAME --db FILE --webdav URL --user NAME\n"
    "The copies live in the folder \"cardloom\" under URL (an empty URL is Nutstore's).\n"
    "The password comes from the environment variable CARDLOOM_WEBDAV_PASSWORD or, when it\n"
    "is unset, from the secret store entry the app keeps for that account and address.\n";

// It is tested with `qEnvironmentVariableIsSet`, so a variable that is set but empty is still
// used, as an empty password, and the secret store is not consulted.
constexpr const char* kPasswordVariable = "CARDLOOM_WEBDAV_PASSWORD";

// `webdav` is optional so that an explicit empty URL, which the usage allows, can be told apart
// from a missing `--webdav`; `db` stays empty for `list`.
struct Options {
    QString action;
    QString name;  // the copy to restore
    QString db;
    std::optional<QString> webdav;
    QString user;
};

// The action must come first. For `restore`, the second argument is the copy's name and may not
// start with "--", so `restore --db x` is rejected rather than read as a copy named "--db".
std::optional<Options> parse(const QStringList& args) {
    Options options;
    if (args.isEmpty()) {
        return std::nullopt;
    }
    options.action = args.first();
    int i = 1;
    if (options.action == QLatin1String("restore")) {
        if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--"))) {
            return std::nullopt;
        }
        options.name = args.at(1);
        i = 2;
    } else if (options.action != QLatin1String("backup") &&
               options.action != QLatin1String("list")) {
        return std::nullopt;
    }
    for (; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Every remaining option takes a value, so a lone flag at the end fails. A repeated flag
        // is accepted, and the last value wins.
        if (i + 1 >= args.size()) {
            return std::nullopt;
        }
        if (arg == QLatin1String("--db")) {
            options.db = args.at(++i);
        } else if (arg == QLatin1String("--webdav")) {
            options.webdav = args.at(++i);
        } else if (arg == QLatin1String("--user")) {
            options.user = args.at(++i);
        } else {
            return std::nullopt;
        }
    }
    const bool needsDb = options.action != QLatin1String("list");
    // `needsDb == db.isEmpty()` rejects both cases: `backup` without `--db` gives true == true,
    // and `list --db x` gives false == false.
    if (!options.webdav || options.user.isEmpty() || needsDb == options.db.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

// Converts to the local 8-bit encoding for the terminal; it is used for the plain-HTTP warning as
// well as for errors.
void fail(const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The failure's text for the user: the connection test's own messages as they are, anything
// else after "Cloud backup failed".
QString messageOf(std::exception_ptr failure) {
    // Rethrowing lets the handlers sort the failure by type. The two connection-test types are
    // tried before `SyncException` and `std::exception`, so their text is shown without the
    // prefix.
    try {
        std::rethrow_exception(failure);
    } catch (const UnAuthorizedException& error) {
        return error.text();
    } catch (const ConnectFailedException& error) {
        return error.text();
    } catch (const SyncException& error) {
        return syncText(SyncService::kBackupFailedMessage) + QStringLiteral(": ") + error.text();
    } catch (const std::exception& error) {
        return syncText(SyncService::kBackupFailedMessage) + QStringLiteral(": ") +
               QString::fromLocal8Bit(error.what());
    }
}

// Lets the deletions the pruning started finish before the program ends.
void waitForDeletes(const WebDavSync& sync) {
    // `WaitForMoreEvents` blocks until an event arrives, so the loop sleeps rather than spins
    // while the deletions complete through the event loop.
    while (sync.pendingDeletes() > 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

// cloud backup|list|restore: the cloud backup of the app without a window, against a WebDAV
// server, with the same strategy code (temporary name then move, pruning, restore through
// the crash-safe replacement).
int runCloud(const QStringList& args) {
    const std::optional<Options> options = parse(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    WebdavSyncConfig config;
    config.syncName = SyncService::kWebdav;
    config.webdavHost = options->webdav->trimmed();
    config.webdavAccount = options->user.trimmed();
    // Only a warning: the run goes on over plain HTTP.
    if (config.sendsPasswordInClear()) {
        fail(QStringLiteral("Warning: %1 is not encrypted (http): the password travels in clear "
                            "text")
                 .arg(config.realWebdavHost().toDisplayString(QUrl::RemoveUserInfo)));
    }

    KeychainSecretStore secrets;
    if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        config.webdavPassword = qEnvironmentVariable(kPasswordVariable);
    } else {
        std::optional<QString> stored;
        try {
            // If the store throws, its text is printed and `stored` stays empty, so the "No
            // password" message follows and the exit code is 1.
            stored = waitForTask(secrets.read(config.secretKey()));
        } catch (const SecretStoreError& error) {
            fail(error.text());
        }
        if (!stored) {
            fail(QStringLiteral("No password: set %1, or save these settings in the app")
                     .arg(QLatin1String(kPasswordVariable)));
            return 1;
        }
        config.webdavPassword = *stored;
    }

    // Nothing is saved: the settings live for this run only.
    QTemporaryDir scratch;
    // The preference file lives in a temporary folder that is deleted at the end of `runCloud`, so
    // nothing carries over to the app or to the next run.
    PreferenceStore preferences(scratch.filePath(QStringLiteral("preferences.json")));
    FileDatabaseFiles files(QFileInfo(options->db).absoluteFilePath());
    WebDavSync sync(preferences, secrets, files);
    try {
        // The test runs before every action, so wrong credentials stop the run before anything is
        // uploaded, listed or replaced.
        waitForTask(sync._testConnect(config));
        if (options->action == QLatin1String("backup")) {
            if (!QFileInfo::exists(options->db)) {
                throw SyncException(QStringLiteral("%1 does not exist").arg(options->db));
            }
            // The returned time, in milliseconds since the epoch, is turned back into the uploaded
            // file's name; `false` marks an ordinary copy.
            const qint64 time = waitForTask(sync.backupDatabase());
            // Pruning can start deletions that outlive this task, so `waitForDeletes` holds the
            // program open until `pendingDeletes()` reaches 0.
            waitForTask(sync.deleteOldAndTempFiles());
            waitForDeletes(sync);
            std::printf("%s\n", qPrintable(BackupFileName::completeName(
                                    QDateTime::fromMSecsSinceEpoch(time), false)));
            return 0;
        }
        const QList<CloudFile> copies =
            SyncService::completeCopiesNewestFirst(waitForTask(sync.listBackupFiles()));
        if (options->action == QLatin1String("list")) {
            for (const CloudFile& copy : copies) {
                const auto time = SyncService::timeOf(copy);
                // A copy whose name gives no time is printed with an empty second column.
                std::printf("%s\t%s\n", qPrintable(copy.name),
                            time ? qPrintable(time->toString(Qt::ISODate)) : "");
            }
            return 0;
        }
        // The copy is matched by its exact name, as `list` prints it.
        const auto chosen = std::find_if(copies.cbegin(), copies.cend(), [&](const CloudFile& c) {
            return c.name == options->name;
        });
        if (chosen == copies.cend()) {
            throw SyncException(QStringLiteral("there is no copy named %1").arg(options->name));
        }
        // The database as it was goes up first, as in the app.
        if (QFileInfo::exists(options->db)) {
            // `true` in both calls marks this copy as the pre-restore one; it is skipped when
            // there is no local file to keep.
            const qint64 time = waitForTask(sync.backupDatabase(true));
            std::printf("%s\n", qPrintable(BackupFileName::completeName(
                                    QDateTime::fromMSecsSinceEpoch(time), true)));
        }
        waitForTask(sync.restoreDatabase(*chosen));
        return 0;
    } catch (...) {
        fail(messageOf(std::current_exception()));
        return 1;
    }
}
