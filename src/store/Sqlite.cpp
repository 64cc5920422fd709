#include "store/Sqlite.h"

#include <sqlite3.h>

#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

namespace sql {

qint64 toSeconds(const QDateTime& time) {
    // Milliseconds truncated towards zero, as the microseconds-based original does.
    return time.toMSecsSinceEpoch() / 1000;
}

QDateTime fromSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds);
}

QString decodeText(std::string_view utf8) {
    // QString::fromUtf8 allocates one UTF-16 unit per byte and keeps that room, while text
    // outside ASCII needs fewer units (a Chinese character: three bytes, one unit). Decoding
    // into a buffer kept for the thread and copying the result out allocates each text at its
    // exact size once, so that a collection of bodies is held at its real size.
    constexpr size_t kLargest = 1 << 20;  // longer texts are rare: no buffer is kept for them
    if (utf8.size() > kLargest) {
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        return QString(text.constData(), text.size());
    }
    static thread_local std::vector<char16_t> buffer;
    if (buffer.size() < utf8.size()) {
        buffer.resize(std::min(kLargest, std::max(utf8.size(), buffer.size() * 2)));
    }
    // A leading byte order mark is dropped, as QString::fromUtf8 drops it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    auto* const begin = reinterpret_cast<QChar*>(buffer.data());
    const QChar* const end =
        decoder.appendToBuffer(begin, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return QString(begin, end - begin);
}

// ---- Statement --------------------------------------------------------------------------

Statement::Statement(sqlite3* db, const QByteArray& sql) {
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        Connection::raise(db, rc);
    }
}

Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_dates(std::move(other.m_dates)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_dates = std::move(other.m_dates);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::fail(int rc) const {
    Connection::raise(sqlite3_db_handle(m_stmt), rc);
}

void Statement::bind(int index, const QString& value) {
    // SQLITE_TRANSIENT: SQLite copies the text, so temporaries are safe to bind.
    // A null QString is still text (empty), never SQL NULL.
    static const char16_t kEmpty[] = u"";
    const void* data = value.isNull() ? static_cast<const void*>(kEmpty) : value.utf16();
    const int rc =
        sqlite3_bind_text16(m_stmt, index, data, int(value.size() * 2), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

void Statement::bind(int index, const QDateTime& value) {
    bind(index, toSeconds(value));
}

void Statement::bindNull(int index) {
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(rc);
}

void Statement::exec() {
    while (step()) {
    }
}

void Statement::reset() {
    m_dates.reset();  // the local time zone may change between runs
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string_view Statement::utf8(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string_view(data, size_t(size)) : std::string_view();
}

QByteArray Statement::utf8Bytes(int column) const {
    const std::string_view bytes = utf8(column);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? decodeText(std::string_view(data, size_t(size))) : QString();
}

qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

namespace {
constexpr qint64 kDateSlots = 256;
constexpr int kBusyTimeoutMs = 10000;
}  // namespace

QDateTime Statement::dateTime(int column) const {
    const qint64 seconds = int64(column);
    if (!m_dates) {
        m_dates = std::make_unique<DateSlot[]>(kDateSlots);
    }
    DateSlot& slot = m_dates[quint64(seconds) % kDateSlots];
    if (!slot.value.isValid() || slot.seconds != seconds) {
        slot.seconds = seconds;
        slot.value = fromSeconds(seconds);
    }
    return slot.value;
}

std::optional<QDateTime> Statement::optionalDateTime(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return dateTime(column);
}

// ---- Connection -------------------------------------------------------------------------

Connection::Connection(QString path, OpenHook onOpen)
    : m_path(std::move(path)), m_onOpen(std::move(onOpen)) {}

Connection::Connection(PathProvider pathProvider, OpenHook onOpen)
    : m_pathProvider(std::move(pathProvider)), m_onOpen(std::move(onOpen)) {}

std::unique_ptr<Connection> Connection::readOnly(QString path) {
    auto connection = std::make_unique<Connection>(std::move(path));
    connection->m_readOnly = true;
    return connection;
}

QString Connection::path() {
    if (m_pathProvider) {
        m_path = m_pathProvider();
        m_pathProvider = nullptr;
    }
    return m_path;
}

Connection::~Connection() {
    close();
}

void Connection::raise(sqlite3* db, int rc) {
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    throw DatabaseError(message, rc & 0xFF, extended);
}

void initialize() {
    // Once, before SQLite starts: no global count of SQLite's memory, which every allocation of
    // every connection would otherwise update under one lock (the list of all cards reads on two
    // connections at once).
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)done;
}

void Connection::open() {
    initialize();
    sqlite3* db = nullptr;
    const QByteArray file = path().toUtf8();
    const int rc = sqlite3_open_v2(
        file.constData(), &db,
        m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw DatabaseError(message, rc & 0xFF, extended);
    }
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
    // The large reads scan whole tables, which no page cache holds (the collection's table is
    // tens of megabytes); what a cache does hold for writes and single-card reads is the few
    // interior pages of the tables and indexes. SQLite's default of 2 MiB per connection then
    // only keeps the last pages of the latest scan.
    const char* const cacheSize =
        m_readOnly ? "PRAGMA cache_size = -256" : "PRAGMA cache_size = -512";  // KiB
    sqlite3_exec(db, cacheSize, nullptr, nullptr, nullptr);
    // Another connection may be reading the file (the list of all cards is read in the
    // background at start-up, another program may look at it): a write waits for its read to
    // end instead of failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!m_onOpen) {
        return;
    }
    try {
        m_onOpen(*this);
    } catch (...) {
        close();
        throw;
    }
}

sqlite3* Connection::handle() {
    if (!m_db) {
        open();
    }
    return m_db;
}

void Connection::close() {
    m_cache.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Connection::execute(const char* sql) {
    sqlite3* db = handle();
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        raise(db, rc);
    }
}

Statement Connection::prepare(const QByteArray& sql) {
    return Statement(handle(), sql);
}

Statement& Connection::cached(const QByteArray& sql) {
    sqlite3* db = handle();
    std::string key(sql.constData(), size_t(sql.size()));
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        it = m_cache.emplace(std::move(key), std::make_unique<Statement>(db, sql)).first;
    }
    return *it->second;
}

bool Connection::inTransaction() {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

qint64 Connection::changes() {
    return sqlite3_changes64(handle());
}

int Connection::variableLimit() {
    return sqlite3_limit(handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

// ---- Transaction ------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    m_connection.execute("BEGIN");
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
            // Already reported by the failure that brought us here.
        }
    }
}

void Transaction::commit() {
    m_connection.execute("COMMIT");
    m_done = true;
}

void Transaction::rollback() {
    m_done = true;
    // SQLite may have rolled back by itself already (for example after SQLITE_FULL).
    if (m_connection.isOpen() && m_connection.inTransaction()) {
        m_connection.execute("ROLLBACK");
    }
}

}  // namespace sql
