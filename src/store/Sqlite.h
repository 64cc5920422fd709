#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII layer over the SQLite C API. Values are always bound as parameters; nothing a
// caller passes is ever spliced into SQL text. Every failure is raised as DatabaseError.
namespace sql {

// Seconds since 1970 as stored in the INTEGER date-time columns (the fraction is dropped).
qint64 toSeconds(const QDateTime& time);
// A stored date-time read back as a local date-time with no fraction.
QDateTime fromSeconds(qint64 seconds);
// UTF-8 bytes as text, exactly as QString::fromUtf8 decodes them (invalid sequences become
// replacement characters, a leading byte order mark is dropped), in a string allocated at its exact
// size.
QString decodeText(std::string_view utf8);

// One prepared statement. Move-only; finalized on destruction.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QByteArray& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are numbered from 1, as in SQLite.
    void bind(int index, const QString& value);
    void bind(int index, qint64 value);
    void bind(int index, const QDateTime& value);  // as whole seconds
    void bindNull(int index);
    template <class T>
    void bind(int index, const std::optional<T>& value) {
        if (value) {
            bind(index, *value);
        } else {
            bindNull(index);
        }
    }

    // Runs one step: true when a row is ready, false when the statement is done.
    bool step();
    // Steps to the end, ignoring rows.
    void exec();
    // Ready for the next use: resets and clears all bindings.
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step or reset.
    std::string_view utf8(int column) const;
    // A copy of the column's UTF-8 bytes, not decoded.
    QByteArray utf8Bytes(int column) const;
    qint64 int64(int column) const;
    QDateTime dateTime(int column) const;
    std::optional<QDateTime> optionalDateTime(int column) const;

private:
    [[noreturn]] void fail(int rc) const;
    sqlite3_stmt* m_stmt = nullptr;
    // Date-times already converted during this run of the statement (the conversion to local
    // time is costly, and many rows repeat a time, such as a never-synced 0); cleared by reset.
    struct DateSlot {
        qint64 seconds = 0;
        QDateTime value;
    };
    mutable std::unique_ptr<DateSlot[]> m_dates;
};

// Sets SQLite up for this program; called by the first opening of a connection, and by code
// that opens connections of its own first.
void initialize();

// A lazily opened connection. The file is opened by the first statement that needs it; the
// `onOpen` hook (schema creation and upgrades) runs right after, and an open that fails in the
// hook is closed again so that the next statement retries.
class Connection {
public:
    using OpenHook = std::function<void(Connection&)>;
    using PathProvider = std::function<QString()>;

    explicit Connection(QString path, OpenHook onOpen = {});
    // A connection that only reads an existing file (no schema hook, never creates the file).
    static std::unique_ptr<Connection> readOnly(QString path);
    // The path is asked for only when the file is first opened.
    Connection(PathProvider pathProvider, OpenHook onOpen);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The file's path (resolved on first use).
    QString path();
    bool isOpen() const { return m_db != nullptr; }
    // The raw handle, opening the file first if needed.
    sqlite3* handle();
    // Finalizes cached statements and closes the file; the next statement opens it again.
    void close();

    // Runs one or more statements with no parameters and no result.
    void execute(const char* sql);
    // A fresh statement (not cached).
    Statement prepare(const QByteArray& sql);
    // A statement kept for the life of the connection, keyed by its SQL text. The caller must
    // reset it after use (see StatementLease).
    Statement& cached(const QByteArray& sql);

    bool inTransaction();  // SQLite's view: not in autocommit mode
    qint64 changes();
    int variableLimit();

    [[noreturn]] static void raise(sqlite3* db, int rc);

private:
    void open();

    QString m_path;
    PathProvider m_pathProvider;
    OpenHook m_onOpen;
    bool m_readOnly = false;
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_cache;
};

// Borrows a cached statement and resets it (with its bindings) when it goes out of scope, so
// no statement stays active between calls.
class StatementLease {
public:
    StatementLease(Connection& connection, const QByteArray& sql)
        : m_stmt(connection.cached(sql)) {}
    explicit StatementLease(Statement& stmt) : m_stmt(stmt) {}
    ~StatementLease() { m_stmt.reset(); }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    Statement* operator->() { return &m_stmt; }
    Statement& operator*() { return m_stmt; }

private:
    Statement& m_stmt;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_done = false;
};

}  // namespace sql
