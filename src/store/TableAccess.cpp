/*
 * Maps row descriptions to SQL. The readField overloads fill a row's fields from statement
 * columns. ColumnValues collects the values a writer gave, then the insert defaults of the columns
 * it left out, in one ordered list. insertSql, upsertSql and bind all walk that same list, so the
 * placeholder ?n always meets the nth item. ListParameter turns a string list into numbered
 * placeholders, or into a single JSON array when the list is too long.
 */
#include "store/TableAccess.h"

#include "model/Id.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace rows {

namespace {

// The limit counts UTF-16 code units (QString::size), and the error message repeats the number, so
// a change must touch both.
constexpr int kMaxTextLength = 512;

}  // namespace

void checkMaxLength(const QString& text) {
    if (text.size() > kMaxTextLength) {
        throw InvalidDataError(QStringLiteral("Must at most be 512 characters long."));
    }
}

void readField(const sql::Statement& stmt, int column, const Column&, QString& field) {
    field = stmt.text(column);
}

void readField(const sql::Statement& stmt, int column, const Column&, qint64& field) {
    field = stmt.int64(column);
}

void readField(const sql::Statement& stmt, int column, const Column& description,
               QDateTime& field) {
    // A NULL is read as an invalid QDateTime only for a Nullable column; any other column always
    // goes through dateTime().
    field =
        (description.flags & Nullable) && stmt.isNull(column) ? QDateTime() : stmt.dateTime(column);
}

qint64 nowSeconds() {
    // Integer division drops the milliseconds, so 12999 ms becomes 12 seconds.
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

void ColumnValues::add(const Column& column, const std::optional<QString>& value) {
    // An absent value is never written as NULL: the column gets its insert default, or is left out
    // of the statement entirely for Fill::None.
    if (!value) {
        fill(column);
        return;
    }
    if (column.flags & Max512) {
        checkMaxLength(*value);
    }
    // given = true is what puts the column into the upsert's update list.
    m_items.push_back({column.name, *value, true});
}

void ColumnValues::add(const Column& column, const std::optional<qint64>& value) {
    if (!value) {
        fill(column);
        return;
    }
    m_items.push_back({column.name, *value, true});
}

void ColumnValues::add(const Column& column, const std::optional<QDateTime>& value) {
    if (!value) {
        fill(column);
        return;
    }
    // An invalid time is stored as NULL but still counts as given, so an upsert clears that
    // column.
    m_items.push_back(
        {column.name, value->isValid() ? Value(sql::toSeconds(*value)) : Value(), true});
}

// Defaults are marked not given, so an upsert of an existing id never overwrites that row's
// columns with fresh ids, times or empty texts.
void ColumnValues::fill(const Column& column) {
    switch (column.fill) {
        case Fill::None:
            return;
        case Fill::NewId:
            m_items.push_back({column.name, Id::newId(), false});
            return;
        case Fill::Now:
            // Every Now fill of one ColumnValues uses the same m_now; insertAll passes one time
            // for all of its rows.
            m_items.push_back({column.name, m_now, false});
            return;
        case Fill::Empty:
            m_items.push_back({column.name, QString(""), false});
            return;
    }
}

QByteArray ColumnValues::insertSql(const char* verb, const char* table) const {
    QByteArray columns;
    QByteArray values;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0) {
            columns += ", ";
            values += ", ";
        }
        columns += m_items[i].name;
        // Items name and created_at give "(name, created_at) VALUES (?1, ?2)".
        values += '?' + QByteArray::number(qsizetype(i + 1));
    }
    return QByteArray(verb) + " INTO " + table + " (" + columns + ") VALUES (" + values + ")";
}

QByteArray ColumnValues::upsertSql(const char* table) const {
    QByteArray update;
    for (const Item& item : m_items) {
        // id is the conflict target, and fills are skipped. Given id and name plus a filled
        // created_at, the result is "ON CONFLICT(id) DO UPDATE SET name = excluded.name". If only
        // id is given, the result is DO NOTHING.
        if (!item.given || qstrcmp(item.name, "id") == 0) {
            continue;
        }
        if (!update.isEmpty()) {
            update += ", ";
        }
        update += QByteArray(item.name) + " = excluded." + item.name;
    }
    return insertSql("INSERT", table) + " ON CONFLICT(id) DO " +
           (update.isEmpty() ? QByteArray("NOTHING") : "UPDATE SET " + update);
}

void ColumnValues::bind(sql::Statement& stmt) const {
    int index = 1;
    for (const Item& item : m_items) {
        if (const auto* text = std::get_if<QString>(&item.value)) {
            stmt.bind(index, *text);
        } else if (const auto* number = std::get_if<qint64>(&item.value)) {
            stmt.bind(index, *number);
        } else {
            // The monostate of a NULL time binds SQL NULL.
            stmt.bindNull(index);
        }
        ++index;
    }
}

// m_values is a reference, so the list must outlive this object. JSON is used when the last
// placeholder number would pass the connection's limit: first 2 with 5 values needs ?6.
ListParameter::ListParameter(sql::Connection& connection, const QStringList& values, int first)
    : m_values(values),
      m_first(first),
      m_asJson(first + values.size() - 1 > connection.variableLimit()) {}

QByteArray ListParameter::sql() const {
    if (m_asJson) {
        // Callers put sql() inside "IN (...)", so both forms read as the same set, and the JSON
        // form needs only the one placeholder ?first.
        return "select value from json_each(?" + QByteArray::number(m_first) + ")";
    }
    QByteArray out;
    out.reserve(m_values.size() * 8);
    // An empty list gives empty text.
    for (int i = 0; i < m_values.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += '?';
        out += QByteArray::number(m_first + i);
    }
    return out;
}

void ListParameter::bind(sql::Statement& stmt) const {
    if (m_asJson) {
        stmt.bind(m_first, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(m_values))
                                                 .toJson(QJsonDocument::Compact)));
        return;
    }
    for (int i = 0; i < m_values.size(); ++i) {
        stmt.bind(m_first + i, m_values[i]);
    }
}

QStringList listTexts(sql::Connection& connection, const QByteArray& sqlBefore,
                      const QStringList& values, const QByteArray& sqlAfter) {
    // An empty list returns without touching the database.
    if (values.isEmpty()) {
        return {};
    }
    const ListParameter list(connection, values, 1);
    // sqlBefore ends just before the list, for example "... WHERE tag_id IN ", and the parentheses
    // are added here.
    sql::Statement stmt = connection.prepare(sqlBefore + "(" + list.sql() + ")" + sqlAfter);
    list.bind(stmt);
    QStringList texts;
    while (stmt.step()) {
        texts.append(stmt.text(0));
    }
    return texts;
}

}  // namespace rows
