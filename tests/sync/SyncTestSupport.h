#pragma once

#include "shell/PreferenceStore.h"
#include "store/CardTables.h"
#include "store/MyDatabase.h"
#include "sync/BackupFileName.h"
#include "sync/FileDatabaseFiles.h"
#include "sync/FolderCloud.h"
#include "sync/SecretStore.h"
#include "sync/SyncService.h"
#include "sync/TaskWait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <qcoro/qcorotask.h>

#include <unistd.h>
#include <memory>

// Helpers shared by the cloud backup tests.
namespace SyncTestSupport {

// A port on 127.0.0.1 nothing listens on right now.
inline int freeLocalPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Runs a coroutine to its end on a local event loop; its failure is raised here.
template <class T>
T await(QCoro::Task<T>&& task) {
    return waitForTask(std::move(task));
}

// The exception a coroutine ended with, or null.
template <class T>
std::exception_ptr failureOf(QCoro::Task<T>&& task) {
    try {
        waitForTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

inline QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The titles of the cards in a database file, sorted.
inline QStringList titlesIn(const QString& path) {
    if (!QFile::exists(path)) {
        return {QStringLiteral("<no file %1>").arg(path)};
    }
    MyDatabase db(MyDatabase::constructDb(path));
    QStringList titles;
    for (const MetaCardRow& row : CardTables(db).listMetaCards()) {
        titles.append(row.title);
    }
    titles.sort();
    return titles;
}

inline void addCards(MyDatabase& db, const QStringList& titles) {
    for (const QString& title : titles) {
        CardTables(db).createOrUpdateMetaCardRow({.id = QStringLiteral("id-") + title,
                                                  .title = title,
                                                  .content = QStringLiteral("Body of ") + title,
                                                  .createdAt = QDateTime::currentDateTime(),
                                                  .updatedAt = QDateTime::currentDateTime()});
    }
}

// Keeps `shown` equal to the sorted titles of the database's cards, as a list on screen would.
inline Subscription watchTitles(MyDatabase& db, QStringList& shown) {
    return CardTables(db).watchListMetaCards([&shown](QList<MetaCardRow> rows) {
        shown.clear();
        for (const MetaCardRow& row : rows) {
            shown.append(row.title);
        }
        shown.sort();
    });
}

// A database file of this program holding cards with these titles and, when `padding` is
// given, that many more bytes in a table of its own (a large file).
inline void makeDatabase(const QString& path, const QStringList& titles, qint64 padding = 0) {
    {
        MyDatabase db(MyDatabase::constructDb(path));
        addCards(db, titles);
    }
    if (padding > 0) {
        sql::Connection connection(path);
        connection.execute("CREATE TABLE padding (bytes BLOB)");
        sql::Statement insert =
            connection.prepare("INSERT INTO padding VALUES (randomblob(1048576))");
        for (qint64 done = 0; done < padding; done += 1048576) {
            insert.exec();
            insert.reset();
        }
    }
}

// A secret store in memory, for tests that are not about the secret store.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (unavailable) {
            throw SecretStoreError(QStringLiteral("no secret store"));
        }
        co_return secrets.contains(key) ? std::optional<QString>(secrets.value(key)) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString secret) override {
        if (unavailable) {
            throw SecretStoreError(QStringLiteral("no secret store"));
        }
        secrets.insert(key, secret);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        if (unavailable) {
            throw SecretStoreError(QStringLiteral("no secret store"));
        }
        secrets.remove(key);
        co_return;
    }
    QMap<QString, QString> secrets;
    bool unavailable = false;
};

// One installation of the app: its own data folder (database and preference file), its own
// service, a shared secret store and a cloud folder it may share with other devices.
struct Device {
    explicit Device(SecretStore& secrets, const QString& cloudFolder = {})
        : preferences(std::make_unique<PreferenceStore>(dir.filePath("preferences.json"))),
          database(std::make_unique<MyDatabase>(MyDatabase::constructDb(databasePath()))),
          files(std::make_unique<FileDatabaseFiles>(databasePath(), database.get())),
          cloud(std::make_unique<FolderCloud>(cloudFolder.isEmpty() ? dir.filePath("cloud")
                                                                    : cloudFolder)),
          service(std::make_unique<SyncService>(*preferences, secrets, *files, *cloud)) {
        QObject::connect(service.get(), &SyncService::errorMessage,
                         [this](const QString& text) { errors.append(text); });
        CardTables(*database).listMetaCards();  // creates the file
    }
    ~Device() {
        service.reset();
        database.reset();
    }

    QString databasePath() const { return dir.filePath(QStringLiteral("cardloom.db")); }
    QString preferenceText() {
        preferences->flush();
        return QString::fromUtf8(readAll(preferences->filePath()));
    }

    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<MyDatabase> database;
    std::unique_ptr<FileDatabaseFiles> files;
    std::unique_ptr<FolderCloud> cloud;
    std::unique_ptr<SyncService> service;
    QStringList errors;
};

// A clock the tests move by hand, so that copy names differ without waiting.
class ManualClock {
public:
    explicit ManualClock(const QDateTime& start) : m_now(start) {
        BackupFileName::setClockForTesting([this] { return m_now; });
    }
    ~ManualClock() { BackupFileName::setClockForTesting({}); }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }
    QDateTime now() const { return m_now; }

private:
    QDateTime m_now;
};

// Standard error of this process gathered in a file while it lives (the development log
// writes there), so a test can look for a secret in it.
class StderrCapture {
public:
    StderrCapture() : m_file(QDir::temp().filePath(QStringLiteral("cardloom-stderr-XXXXXX"))) {
        m_file.open();
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore() {
        if (m_saved >= 0) {
            fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

}  // namespace SyncTestSupport
