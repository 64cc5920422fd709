#pragma once

#include "store/MyDatabase.h"
#include "store/Rows.h"
#include "store/Sqlite.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// What the SQL of every table group shares: rows read and written through their column
// descriptions (store/Rows.h), and lists bound as parameters.
namespace rows {

void readField(const sql::Statement& stmt, int column, const Column& description, QString& field);
void readField(const sql::Statement& stmt, int column, const Column& description, qint64& field);
void readField(const sql::Statement& stmt, int column, const Column& description, QDateTime& field);

// The columns of `row`, read from the statement's columns `first`, `first` + 1, ...
template <class Row>
void read(const sql::Statement& stmt, int first, Row& row) {
    int at = first;
    Row::columns(row,
                 [&](const Column& column, auto& field) { readField(stmt, at++, column, field); });
}

template <class Row>
QList<Row> readAll(sql::Statement& stmt) {
    QList<Row> result;
    while (stmt.step()) {
        read(stmt, 0, result.emplace_back());
    }
    return result;
}

// None when the statement gives no row; fails when it gives more than one.
template <class Row>
std::optional<Row> readAtMostOne(sql::Statement& stmt) {
    if (!stmt.step()) {
        return std::nullopt;
    }
    Row row;
    read(stmt, 0, row);
    if (stmt.step()) {
        throw StoreError(QStringLiteral("Too many elements"));
    }
    return row;
}

// Fails for a text over 512 characters (UTF-16 code units), as the columns marked Max512 do.
void checkMaxLength(const QString& text);

// The columns of one insert: those the writer gave, then the insert defaults of those it left
// out. A text over 512 characters in a column that refuses one fails here.
class ColumnValues {
public:
    template <class Values>
    ColumnValues(const Values& values, qint64 now) : m_now(now) {
        Values::columns(values,
                        [this](const Column& column, const auto& field) { add(column, field); });
    }

    // "INSERT[ OR mode] INTO table (a, b) VALUES (?1, ?2)"
    QByteArray insertSql(const char* verb, const char* table) const;
    // The insert, and on a clash of ids an update of exactly the given columns.
    QByteArray upsertSql(const char* table) const;
    void bind(sql::Statement& stmt) const;

private:
    using Value = std::variant<std::monostate, qint64, QString>;
    struct Item {
        const char* name;
        Value value;
        bool given;
    };

    void add(const Column& column, const std::optional<QString>& value);
    void add(const Column& column, const std::optional<qint64>& value);
    void add(const Column& column, const std::optional<QDateTime>& value);
    void fill(const Column& column);

    qint64 m_now;
    std::vector<Item> m_items;
};

qint64 nowSeconds();

// Inserts the row, or on a clash of ids updates the columns it gives; announces its table,
// with `changes` (what it did to the cards) when the writer knows them.
template <class Values>
void upsert(MyDatabase& database, const Values& values,
            const CardChanges& changes = CardChanges::everything()) {
    const ColumnValues columns(values, nowSeconds());
    sql::StatementLease stmt(database.connection(), columns.upsertSql(Values::kTable));
    columns.bind(*stmt);
    stmt->exec();
    database.notifyCardsChanged(Values::kTableFlag, changes);
}

// Inserts every row with `verb` ("INSERT OR IGNORE", "INSERT OR REPLACE") in one transaction
// (or the running one) and announces the table once, with `changes` as above; an empty list
// does nothing at all.
template <class Values>
void insertAll(MyDatabase& database, const QList<Values>& rows, const char* verb,
               const CardChanges& changes = CardChanges::everything()) {
    if (rows.isEmpty()) {
        return;
    }
    database.transaction([&] {
        const qint64 now = nowSeconds();
        for (const Values& row : rows) {
            const ColumnValues columns(row, now);
            sql::StatementLease stmt(database.connection(),
                                     columns.insertSql(verb, Values::kTable));
            columns.bind(*stmt);
            stmt->exec();
        }
        database.notifyCardsChanged(Values::kTableFlag, changes);
    });
}

// The ids of the rows that give one, and the values of `field` of every row.
template <class Values>
QStringList givenIds(const QList<Values>& rows) {
    QStringList ids;
    for (const Values& row : rows) {
        if (row.id) {
            ids.append(*row.id);
        }
    }
    return ids;
}
template <class Values>
QStringList valuesOf(const QList<Values>& rows, std::optional<QString> Values::*field) {
    QStringList values;
    values.reserve(rows.size());
    for (const Values& row : rows) {
        if (row.*field) {
            values.append(*(row.*field));
        }
    }
    return values;
}

// The first column of every row the statement gives, bound to `values` as one list.
QStringList listTexts(sql::Connection& connection, const QByteArray& sqlBefore,
                      const QStringList& values, const QByteArray& sqlAfter = {});

// A list expanded into numbered placeholders "?first, ?first+1, ..." (nothing for an empty
// list). A list too long for SQLite's parameter limit goes in as one JSON array instead,
// which selects the same values.
class ListParameter {
public:
    ListParameter(sql::Connection& connection, const QStringList& values, int first);

    QByteArray sql() const;
    void bind(sql::Statement& stmt) const;

private:
    const QStringList& m_values;
    int m_first;
    bool m_asJson;
};

}  // namespace rows
