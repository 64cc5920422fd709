#pragma once

#include "store/CardChanges.h"
#include "store/Sqlite.h"
#include "store/Subscription.h"
#include "store/Tables.h"
#include "store/WatchHub.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The database of the card store: its connection, its transactions and its watched reads.
//
// Every operation runs synchronously on the calling thread, over one lazily opened connection,
// in the order called; failures are raised (StoreError and its kinds). Watched reads produce
// their result at once and again, freshly read, on the event loop after each write made through
// this object to a table they read. Writes inside `transaction` are announced together when it
// ends, committed or rolled back, and no watch runs while it is open (it would read what the
// transaction has not committed). Writes also say, where they know it, which cards they changed
// (CardChanges), so that the list of all cards reads only those again; a rolled-back transaction
// changed no card.
//
// The SQL of the tables is in the table groups built on it (CardTables, TagTables,
// ProjectTables, ConfigTable, TrashTable, and AllCardsReader for the list of every card).
class MyDatabase {
public:
    // The process-wide database on the default file, made on first use. Creating it does not
    // touch the disk; the first statement opens (creating or upgrading) the file.
    static MyDatabase& instance();

    // A lazily opened connection to `path`, or to the default file when `path` is empty.
    static std::unique_ptr<sql::Connection> constructDb(const QString& path = {});
    // "cardloom.db" in the data folder; computed once, then reused.
    static QString defaultFilePath();

    explicit MyDatabase(std::unique_ptr<sql::Connection> connection);
    MyDatabase(const MyDatabase&) = delete;
    MyDatabase& operator=(const MyDatabase&) = delete;
    ~MyDatabase();

    sql::Connection& connection() { return *m_connection; }
    // Closes the connection; the next statement opens the file again.
    void close();
    // Puts another file under the connection: closes it, runs `replace` (which puts the new file
    // at the connection's path), and runs every watched read again, whatever table it reads, on
    // what the path now holds. Refused inside a transaction. When `replace` fails, nothing is
    // announced and the next statement opens the path as `replace` left it.
    void replaceFile(const std::function<void()>& replace);

    template <class T>
    using Sink = std::function<void(T)>;

    // Runs one write statement, its parameters bound by `bind`, and announces `tables`: with
    // `changes`, what it did to the cards; without, it may have changed any card of `tables`.
    void write(const QByteArray& sql, Tables tables,
               const std::function<void(sql::Statement&)>& bind = {});
    void write(const QByteArray& sql, Tables tables, const CardChanges& changes,
               const std::function<void(sql::Statement&)>& bind);
    // Compacts the file ("VACUUM"); announces nothing.
    void vacuum();
    // Compacts the file at `path` through a connection of its own, so that it can run on another
    // thread while this one keeps its connection. The statements of other connections wait for
    // it (SQLite's busy timeout); the rows, and their rowids, stay as they were.
    static void vacuumFile(const QString& path);

    // ---- Transactions and notices ----------------------------------------------------------
    // Runs `action` as one transaction (or inside the running one). A failure rolls it back
    // and is raised again; the tables written are announced when it ends either way.
    void transaction(const std::function<void()>& action);
    template <class F>
    requires(!std::is_void_v<std::invoke_result_t<F>>) auto transaction(F&& action)
        -> std::invoke_result_t<F> {
        std::optional<std::invoke_result_t<F>> result;
        transaction(std::function<void()>([&] { result.emplace(action()); }));
        return std::move(*result);
    }
    bool isInTransaction() const { return m_transactionDepth > 0; }

    // Tells the watches on `tables` that their content changed: after a write (inside a
    // transaction, when it ends), or after the file was replaced under the connection. Any card
    // of those tables may have changed.
    void notifyTablesChanged(Tables tables);
    // The same, for a write that knows which cards it changed.
    void notifyCardsChanged(Tables tables, const CardChanges& changes);
    // Every watch reads again, in full: after the whole file was replaced (a restore).
    void notifyEveryTableChanged();
    static Tables everyTable();

    // SQLite's count of the commits other connections (other programs) made to the file, as
    // this connection sees it: it changes only when someone else wrote, and not for a
    // compaction of ours that ownCommitDone accepted.
    qint64 dataVersion();

    // ---- Writes of ours through other connections --------------------------------------------
    // Where the file stands before we write to it through another connection (a compaction on
    // a thread of the pool).
    struct FileMark {
        qint64 commits = -1;  // the file's change counter; -1 without a file
        qint64 version = 0;   // dataVersion()
    };
    FileMark markFile();
    // After that write, which must be one commit that changed no row: when the file shows no
    // other commit since `before`, dataVersion() goes on giving what it gave before, so that
    // the list of all cards does not take our write for another program's and read everything
    // again. Any other commit in between (another program's, or one of this connection) leaves
    // the new version visible.
    void ownCommitDone(const FileMark& before);

    // A watched read of any kind: `query` runs at once and after every change of `tables`,
    // and its result goes to `sink`.
    // With `runNow` false, the first run comes with the first change.
    template <class T>
    Subscription watch(Tables tables, std::function<T()> query, Sink<T> sink, bool runNow = true) {
        // Registered before its first run, so that a watch started from inside this one's
        // sink comes after it and re-runs after it.
        Subscription subscription = m_hub.add(
            tables, [query = std::move(query), sink = std::move(sink)] { sink(query()); });
        if (runNow) {
            m_hub.runNow(subscription);
        }
        return subscription;
    }

    // A watched read that reads again by card: `run` runs after every change of `tables` with
    // what the writes since its last run did to the cards (everything is unknown when a write
    // did not say). It does not run at once.
    Subscription watchByCard(Tables tables, std::function<void(CardChanges)> run) {
        return m_hub.addByCard(tables, std::move(run));
    }

    // Runs pending watch re-runs now instead of on the next turn of the event loop (nothing
    // runs while a transaction is open).
    void flushNotifications() { m_hub.flush(); }

private:
    void announce(Tables tables, CardChanges changes);
    qint64 sqliteDataVersion();
    // The change counter in the file's header, which every commit of every connection steps
    // (the journal is a rollback journal); -1 when there is no file to read.
    qint64 fileCommits();

    // The version an accepted compaction of ours led to, and the one shown for it.
    struct OwnCommit {
        qint64 version;
        qint64 shown;
    };
    std::optional<OwnCommit> m_ownCommit;

    std::unique_ptr<sql::Connection> m_connection;
    WatchHub m_hub;
    int m_transactionDepth = 0;
    Tables m_transactionTables;
    CardChanges m_transactionCards;
};
