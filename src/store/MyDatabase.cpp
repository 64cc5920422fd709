#include "store/MyDatabase.h"

#include "shell/DataDirectory.h"
#include "store/Schema.h"

MyDatabase& MyDatabase::instance() {
    static MyDatabase database(constructDb());
    return database;
}

QString MyDatabase::defaultFilePath() {
    static const QString path = DataDirectory::filePath(QStringLiteral("cardloom.db"));
    return path;
}

std::unique_ptr<sql::Connection> MyDatabase::constructDb(const QString& path) {
    if (path.isEmpty()) {
        return std::make_unique<sql::Connection>(sql::Connection::PathProvider(&defaultFilePath),
                                                 &Schema::prepare);
    }
    return std::make_unique<sql::Connection>(path, &Schema::prepare);
}

MyDatabase::MyDatabase(std::unique_ptr<sql::Connection> connection)
    : m_connection(std::move(connection)) {}

MyDatabase::~MyDatabase() = default;

void MyDatabase::close() {
    m_connection->close();
}

void MyDatabase::write(const QByteArray& sql, Tables tables,
                       const std::function<void(sql::Statement&)>& bind) {
    sql::StatementLease stmt(*m_connection, sql);
    if (bind) {
        bind(*stmt);
    }
    stmt->exec();
    notifyTablesChanged(tables);
}

void MyDatabase::vacuum() {
    m_connection->execute("VACUUM");
}

void MyDatabase::notifyTablesChanged(Tables tables) {
    if (m_transactionDepth > 0) {
        m_transactionTables |= tables;
    } else {
        m_hub.notify(tables);
    }
}

void MyDatabase::transaction(const std::function<void()>& action) {
    if (m_transactionDepth > 0) {
        action();  // joins the running transaction
        return;
    }
    sql::Transaction transaction(*m_connection);
    m_transactionDepth = 1;
    auto announce = [this] {
        m_transactionDepth = 0;
        m_hub.notify(m_transactionTables);
        m_transactionTables = {};
    };
    try {
        action();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        announce();
        throw;
    }
    announce();
}
