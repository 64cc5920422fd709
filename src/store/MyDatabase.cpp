#include "store/MyDatabase.h"

#include "model/Id.h"
#include "shell/DataDirectory.h"
#include "store/Schema.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

constexpr int kMaxTextLength = 512;

void checkMaxLength(const std::optional<QString>& value) {
    if (value && value->size() > kMaxTextLength) {
        throw InvalidDataError(QStringLiteral("Must at most be 512 characters long."));
    }
}

// ---- Reading rows (columns in table order, starting at `c`) ------------------------------

void read(const sql::Statement& s, int c, MetaCardRow& r) {
    r.id = s.text(c);
    r.title = s.text(c + 1);
    r.content = s.text(c + 2);
    r.createdAt = s.dateTime(c + 3);
    r.updatedAt = s.dateTime(c + 4);
    r.syncStatus = s.int64(c + 5);
    r.syncedAt = s.dateTime(c + 6);
}

void read(const sql::Statement& s, int c, MetaCardTrashRow& r) {
    r.id = s.text(c);
    r.tags = s.text(c + 1);
    r.title = s.text(c + 2);
    r.content = s.text(c + 3);
    r.createdAt = s.dateTime(c + 4);
    r.updatedAt = s.dateTime(c + 5);
    r.syncStatus = s.int64(c + 6);
    r.syncedAt = s.dateTime(c + 7);
}

void read(const sql::Statement& s, int c, TagRow& r) {
    r.id = s.text(c);
    r.name = s.text(c + 1);
    r.createdAt = s.dateTime(c + 2);
    r.updatedAt = s.dateTime(c + 3);
}

void read(const sql::Statement& s, int c, MetaCardTagRow& r) {
    r.id = s.text(c);
    r.metaCardId = s.text(c + 1);
    r.tagId = s.text(c + 2);
    r.createdAt = s.dateTime(c + 3);
}

void read(const sql::Statement& s, int c, ProjectRow& r) {
    r.id = s.text(c);
    r.name = s.text(c + 1);
    r.tree = s.text(c + 2);
    r.createdAt = s.dateTime(c + 3);
    r.updatedAt = s.dateTime(c + 4);
}

void read(const sql::Statement& s, int c, MetaCardProjectRow& r) {
    r.id = s.text(c);
    r.metaCardId = s.text(c + 1);
    r.projectId = s.text(c + 2);
    r.usedAt = s.optionalDateTime(c + 3);
    r.createdAt = s.dateTime(c + 4);
}

void read(const sql::Statement& s, int c, ConfigRow& r) {
    r.id = s.text(c);
    r.value = s.text(c + 1);
    r.createdAt = s.dateTime(c + 2);
    r.updatedAt = s.dateTime(c + 3);
}

void read(const sql::Statement& s, int c, MetaCardTitleRow& r) {
    r.id = s.text(c);
    r.title = s.text(c + 1);
}

void read(const sql::Statement& s, int c, TagNameRow& r) {
    r.id = s.text(c);
    r.name = s.text(c + 1);
}

void read(const sql::Statement& s, int c, TagCountRow& r) {
    r.tagId = s.text(c);
    r.count = s.int64(c + 1);
}

void read(const sql::Statement& s, int c, ProjectCountRow& r) {
    r.projectId = s.text(c);
    r.count = s.int64(c + 1);
}

void read(const sql::Statement& s, int c, MetaCardTagJoinRow& r) {
    read(s, c, r.metaCardTag);
    read(s, c + 4, r.tag);
}

void read(const sql::Statement& s, int c, EdgeJoinRow& r) {
    r.childId = s.text(c);
    r.childTitle = s.text(c + 1);
    r.parentId = s.text(c + 2);
    r.parentTitle = s.text(c + 3);
}

void read(const sql::Statement& s, int c, ReferenceJoinRow& r) {
    r.referencedId = s.text(c);
    r.referencedTitle = s.text(c + 1);
    r.referenceId = s.text(c + 2);
    r.referenceTitle = s.text(c + 3);
}

template <class Row>
QList<Row> readAll(sql::Statement& stmt) {
    QList<Row> rows;
    while (stmt.step()) {
        read(stmt, 0, rows.emplace_back());
    }
    return rows;
}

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

// Hashes texts for lookups by string_view without building a string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// ---- Lists as parameters -----------------------------------------------------------------

// A list expanded into numbered placeholders "?first, ?first+1, ..." (nothing for an empty
// list). A list too long for SQLite's parameter limit goes in as one JSON array instead,
// which selects the same values.
struct ListParameter {
    const QStringList& values;
    int first;
    bool asJson = false;

    QByteArray sql() const {
        if (asJson) {
            return "select value from json_each(?" + QByteArray::number(first) + ")";
        }
        QByteArray out;
        out.reserve(values.size() * 8);
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            out += '?';
            out += QByteArray::number(first + i);
        }
        return out;
    }

    void bind(sql::Statement& stmt) const {
        if (asJson) {
            stmt.bind(first, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values))
                                                   .toJson(QJsonDocument::Compact)));
            return;
        }
        for (int i = 0; i < values.size(); ++i) {
            stmt.bind(first + i, values[i]);
        }
    }
};

ListParameter listParameter(sql::Connection& connection, const QStringList& values, int first) {
    ListParameter parameter{values, first};
    parameter.asJson = first + values.size() - 1 > connection.variableLimit();
    return parameter;
}

// ---- Writing rows ------------------------------------------------------------------------

using Value = std::variant<std::monostate, qint64, QString>;

// The columns of one insert: those the writer gave, then insert defaults for those it left out.
class ColumnValues {
public:
    explicit ColumnValues(qint64 now) : m_now(now) {}

    void add(const char* name, const std::optional<QString>& value) {
        if (value) {
            m_items.push_back({name, *value, true});
        }
    }
    void add(const char* name, const std::optional<qint64>& value) {
        if (value) {
            m_items.push_back({name, *value, true});
        }
    }
    void add(const char* name, const std::optional<QDateTime>& value) {
        if (value) {
            m_items.push_back(
                {name, value->isValid() ? Value(sql::toSeconds(*value)) : Value(), true});
        }
    }
    void addWithNewId(const char* name, const std::optional<QString>& value) {
        m_items.push_back({name, value ? *value : Id::newId(), bool(value)});
    }
    void addWithNow(const char* name, const std::optional<QDateTime>& value) {
        if (value) {
            add(name, value);
        } else {
            m_items.push_back({name, m_now, false});
        }
    }
    void addWithEmpty(const char* name, const std::optional<QString>& value) {
        m_items.push_back({name, value ? *value : QString(""), bool(value)});
    }

    // "INSERT[ OR mode] INTO table (a, b) VALUES (?1, ?2)"
    QByteArray insertSql(const char* verb, const char* table) const {
        QByteArray columns;
        QByteArray values;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i > 0) {
                columns += ", ";
                values += ", ";
            }
            columns += m_items[i].name;
            values += '?' + QByteArray::number(qsizetype(i + 1));
        }
        return QByteArray(verb) + " INTO " + table + " (" + columns + ") VALUES (" + values + ")";
    }

    // The insert, and on a clash of ids an update of exactly the given columns.
    QByteArray upsertSql(const char* table) const {
        QByteArray update;
        for (const Item& item : m_items) {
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

    void bind(sql::Statement& stmt) const {
        int index = 1;
        for (const Item& item : m_items) {
            if (const auto* text = std::get_if<QString>(&item.value)) {
                stmt.bind(index, *text);
            } else if (const auto* number = std::get_if<qint64>(&item.value)) {
                stmt.bind(index, *number);
            } else {
                stmt.bindNull(index);
            }
            ++index;
        }
    }

private:
    struct Item {
        const char* name;
        Value value;
        bool given;
    };
    qint64 m_now;
    std::vector<Item> m_items;
};

qint64 nowSeconds() {
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

ColumnValues columnsOf(const MetaCardRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("title", v.title);
    c.add("content", v.content);
    c.addWithNow("created_at", v.createdAt);
    c.addWithNow("updated_at", v.updatedAt);
    c.add("sync_status", v.syncStatus);
    c.addWithNow("synced_at", v.syncedAt);
    return c;
}

ColumnValues columnsOf(const MetaCardTrashRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.addWithEmpty("tags", v.tags);
    c.add("title", v.title);
    c.add("content", v.content);
    c.addWithNow("created_at", v.createdAt);
    c.addWithNow("updated_at", v.updatedAt);
    c.add("sync_status", v.syncStatus);
    c.addWithNow("synced_at", v.syncedAt);
    return c;
}

ColumnValues columnsOf(const TagRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("name", v.name);
    c.addWithNow("created_at", v.createdAt);
    c.addWithNow("updated_at", v.updatedAt);
    return c;
}

ColumnValues columnsOf(const MetaCardTagRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("meta_card_id", v.metaCardId);
    c.add("tag_id", v.tagId);
    c.addWithNow("created_at", v.createdAt);
    return c;
}

ColumnValues columnsOf(const EdgeRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("meta_card_id", v.metaCardId);
    c.add("parent_meta_card_id", v.parentMetaCardId);
    c.addWithNow("created_at", v.createdAt);
    return c;
}

ColumnValues columnsOf(const ReferenceRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("meta_card_id", v.metaCardId);
    c.add("reference_meta_card_id", v.referenceMetaCardId);
    c.addWithNow("created_at", v.createdAt);
    return c;
}

ColumnValues columnsOf(const ProjectRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("name", v.name);
    c.add("tree", v.tree);
    c.addWithNow("created_at", v.createdAt);
    c.addWithNow("updated_at", v.updatedAt);
    return c;
}

ColumnValues columnsOf(const MetaCardProjectRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.addWithNewId("id", v.id);
    c.add("meta_card_id", v.metaCardId);
    c.add("project_id", v.projectId);
    c.add("used_at", v.usedAt);
    c.addWithNow("created_at", v.createdAt);
    return c;
}

ColumnValues columnsOf(const ConfigRowValues& v, qint64 now) {
    ColumnValues c(now);
    c.add("id", v.id);  // the key: no default, required
    c.addWithEmpty("value", v.value);
    c.addWithNow("created_at", v.createdAt);
    c.addWithNow("updated_at", v.updatedAt);
    return c;
}

void runColumns(sql::Connection& connection, const QByteArray& sql, const ColumnValues& columns) {
    sql::StatementLease stmt(connection, sql);
    columns.bind(*stmt);
    stmt->exec();
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------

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
    if (m_reader) {
        m_reader->close();
    }
    m_connection->close();
}

// ---- Notices and transactions ----------------------------------------------------------------

void MyDatabase::written(Tables tables) {
    if (m_transactionDepth > 0) {
        m_transactionTables |= tables;
    } else {
        m_hub.notify(tables);
    }
}

void MyDatabase::notifyTablesChanged(Tables tables) {
    written(tables);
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

void MyDatabase::runWrite(const QByteArray& sql, Tables table,
                          const std::function<void(sql::Statement&)>& bind) {
    sql::StatementLease stmt(*m_connection, sql);
    if (bind) {
        bind(*stmt);
    }
    stmt->exec();
    written(table);
}

// ---- Hand-written reads --------------------------------------------------------------------

const char* const MyDatabase::kListMetaCardsSql =
    "select * from meta_card_rows order by updated_at desc";

QList<MetaCardRow> MyDatabase::listMetaCards() {
    sql::StatementLease stmt(*m_connection, kListMetaCardsSql);
    return readAll<MetaCardRow>(*stmt);
}

Subscription MyDatabase::watchListMetaCards(Sink<QList<MetaCardRow>> sink) {
    return watch<QList<MetaCardRow>>(
        Table::MetaCardRows, [this] { return listMetaCards(); }, std::move(sink));
}

QList<MetaCard> MyDatabase::listMetaCardsWithoutRelations(IdSequence* ids,
                                                          const QList<MetaCard>* previous) {
    sql::StatementLease stmt(*m_connection, kListMetaCardsSql);
    QList<MetaCard> cards;
    {
        // Room for every card at once: growing a list of this many cards step by step costs
        // more than counting them first.
        sql::StatementLease count(*m_connection, "SELECT count(*) FROM meta_card_rows");
        if (count->step()) {
            cards.reserve(qsizetype(count->int64(0)));
        }
    }
    auto time = [&stmt](int column) -> std::optional<QDateTime> {
        QDateTime value = stmt->dateTime(column);
        return value.isValid() ? std::optional(std::move(value)) : std::nullopt;
    };
    if (ids) {
        ids->reserve(size_t(cards.capacity()));
    }
    std::optional<CardPositions> before;
    if (previous && !previous->isEmpty()) {
        before.emplace(*previous);
    }
    while (stmt->step()) {
        const std::string_view id = stmt->utf8(0);
        if (ids) {
            ids->add(id);
        }
        // Made in place from the columns id, title, content, created_at and updated_at, as
        // MetaCard::fromRow makes it from a row; the body is kept in its stored UTF-8.
        const qint32 at = before ? before->find(id) : -1;
        if (at >= 0) {
            const MetaCard& earlier = (*previous)[at];
            const std::string_view body = stmt->utf8(2);
            const QByteArray& earlierBody = earlier.content.utf8();
            const bool sameBody =
                std::string_view(earlierBody.constData(), size_t(earlierBody.size())) == body;
            cards.emplaceBack(earlier.id, stmt->text(1),
                              sameBody ? earlier.content : Utf8Text::fromUtf8(stmt->utf8Bytes(2)),
                              time(3), time(4));
        } else {
            cards.emplaceBack(stmt->text(0), stmt->text(1), Utf8Text::fromUtf8(stmt->utf8Bytes(2)),
                              time(3), time(4));
        }
    }
    cards.squeeze();  // kept for as long as the cards live: no spare room left
    return cards;
}

QList<MetaCardTagRow> MyDatabase::listMetaCardTagsByTag(const QString& name) {
    sql::StatementLease stmt(*m_connection,
                             "select * from meta_card_tag_rows where tag_id in (select id from "
                             "tag_rows where name = ?) order by created_at desc");
    stmt->bind(1, name);
    return readAll<MetaCardTagRow>(*stmt);
}

QList<MetaCardProjectRow> MyDatabase::listMetaCardsByProjectId(const QString& projectId) {
    sql::StatementLease stmt(*m_connection,
                             "select * from meta_card_project_rows where project_id = :projectId "
                             "order by created_at desc");
    stmt->bind(1, projectId);
    return readAll<MetaCardProjectRow>(*stmt);
}

QList<MetaCardTitleRow> MyDatabase::listMetaCardsByFuzzyName(const QString& fuzzyName,
                                                             const QStringList& excludeIds) {
    const ListParameter ids = listParameter(*m_connection, excludeIds, 2);
    sql::Statement stmt = m_connection->prepare(
        "select id, title from meta_card_rows where title like :fuzzyName and id not in (" +
        ids.sql() + ") order by updated_at desc limit 20");
    stmt.bind(1, fuzzyName);
    ids.bind(stmt);
    return readAll<MetaCardTitleRow>(stmt);
}

QList<MetaCardTitleRow> MyDatabase::listMetaCardsByTitles(const QStringList& titles) {
    const ListParameter list = listParameter(*m_connection, titles, 1);
    sql::Statement stmt = m_connection->prepare(
        "select id, title from meta_card_rows where title in (" + list.sql() + ")");
    list.bind(stmt);
    return readAll<MetaCardTitleRow>(stmt);
}

bool MyDatabase::hasDuplicatedTitle(const QString& title, const QString& id) {
    sql::StatementLease stmt(
        *m_connection,
        "select exists (select 1 from meta_card_rows where title = ? and id != ? limit 1)");
    stmt->bind(1, title);
    stmt->bind(2, id);
    return stmt->step() && stmt->int64(0) != 0;
}

QList<TagRow> MyDatabase::listTagRows() {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM tag_rows order by updated_at desc");
    return readAll<TagRow>(*stmt);
}

Subscription MyDatabase::watchListTagRows(Sink<QList<TagRow>> sink) {
    return watch<QList<TagRow>>(
        Table::TagRows, [this] { return listTagRows(); }, std::move(sink));
}

QList<TagCountRow> MyDatabase::listTagWithMetaCardCounts() {
    sql::StatementLease stmt(
        *m_connection,
        "select tag_id, count(tag_id) as count from meta_card_tag_rows group by tag_id");
    return readAll<TagCountRow>(*stmt);
}

QList<TagRow> MyDatabase::listTagsByName(const QStringList& names) {
    const ListParameter list = listParameter(*m_connection, names, 1);
    sql::Statement stmt =
        m_connection->prepare("SELECT * FROM tag_rows WHERE name IN (" + list.sql() + ")");
    list.bind(stmt);
    return readAll<TagRow>(stmt);
}

QList<TagNameRow> MyDatabase::listTagsByFuzzyName(const QString& fuzzyName,
                                                  const QStringList& excludeNames) {
    const ListParameter names = listParameter(*m_connection, excludeNames, 2);
    sql::Statement stmt = m_connection->prepare(
        "select id, name from tag_rows where name like :fuzzyName and name not in (" + names.sql() +
        ") order by updated_at desc limit 50");
    stmt.bind(1, fuzzyName);
    names.bind(stmt);
    return readAll<TagNameRow>(stmt);
}

ProjectRow MyDatabase::retrieveProjectsById(const QString& id) {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM project_rows WHERE id = ?");
    stmt->bind(1, id);
    std::optional<ProjectRow> row = readAtMostOne<ProjectRow>(*stmt);
    if (!row) {
        throw StoreError(QStringLiteral("No project with id ") + id);
    }
    return *row;
}

QList<ProjectRow> MyDatabase::listProjectRows() {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM project_rows order by updated_at desc");
    return readAll<ProjectRow>(*stmt);
}

Subscription MyDatabase::watchListProjectRows(Sink<QList<ProjectRow>> sink) {
    return watch<QList<ProjectRow>>(
        Table::ProjectRows, [this] { return listProjectRows(); }, std::move(sink));
}

QList<ProjectCountRow> MyDatabase::listProjectsWithMetaCardCounts() {
    sql::StatementLease stmt(*m_connection,
                             "select project_id, count(project_id) as count from "
                             "meta_card_project_rows group by project_id");
    return readAll<ProjectCountRow>(*stmt);
}

bool MyDatabase::hasDuplicatedProjectName(const QString& projectName,
                                          const QString& excludeProjectId) {
    sql::StatementLease stmt(*m_connection,
                             "select exists (select 1 from project_rows where name = :projectName "
                             "and id != :excludeProjectId limit 1)");
    stmt->bind(1, projectName);
    stmt->bind(2, excludeProjectId);
    return stmt->step() && stmt->int64(0) != 0;
}

QStringList MyDatabase::listProjectIdsOfMetaCard(const QString& metaCardId) {
    sql::StatementLease stmt(
        *m_connection,
        "select project_id from meta_card_project_rows where meta_card_id = :metaCardId");
    stmt->bind(1, metaCardId);
    QStringList ids;
    while (stmt->step()) {
        ids.append(stmt->text(0));
    }
    return ids;
}

QList<ConfigRow> MyDatabase::listConfigRows() {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM config_rows");
    return readAll<ConfigRow>(*stmt);
}

Subscription MyDatabase::watchListConfigRows(Sink<QList<ConfigRow>> sink) {
    return watch<QList<ConfigRow>>(
        Table::ConfigRows, [this] { return listConfigRows(); }, std::move(sink));
}

QList<MetaCardTrashRow> MyDatabase::listDeletedMetaCards() {
    sql::StatementLease stmt(*m_connection,
                             "select * from meta_card_trash_rows order by updated_at desc");
    return readAll<MetaCardTrashRow>(*stmt);
}

Subscription MyDatabase::watchListDeletedMetaCards(Sink<QList<MetaCardTrashRow>> sink) {
    return watch<QList<MetaCardTrashRow>>(
        Table::MetaCardTrashRows, [this] { return listDeletedMetaCards(); }, std::move(sink));
}

// ---- Hand-written writes -------------------------------------------------------------------

void MyDatabase::deleteTagsOfMetaCard(const QString& id) {
    runWrite("delete from meta_card_tag_rows where meta_card_id = ?", Table::MetaCardTagRows,
             [&](sql::Statement& s) { s.bind(1, id); });
}

void MyDatabase::deleteParentsOfMetaCard(const QString& id) {
    runWrite("delete from edge_rows where meta_card_id = ?", Table::EdgeRows,
             [&](sql::Statement& s) { s.bind(1, id); });
}

void MyDatabase::deleteReferencesOfMetaCard(const QString& id) {
    runWrite("delete from reference_rows where meta_card_id = ?", Table::ReferenceRows,
             [&](sql::Statement& s) { s.bind(1, id); });
}

void MyDatabase::updateReferencedMetaCardsByChangedTitle(const QString& oldTitle,
                                                         const QString& newTitle,
                                                         const QString& metaCardId) {
    runWrite(
        "update meta_card_rows set \"content\" = \"replace\"(\"content\", :oldTitle, "
        ":newTitle) where id in (select meta_card_id from reference_rows where "
        "reference_meta_card_id = :metaCardId)",
        Table::MetaCardRows, [&](sql::Statement& s) {
            s.bind(1, oldTitle);
            s.bind(2, newTitle);
            s.bind(3, metaCardId);
        });
}

void MyDatabase::updateProjectNameById(const QString& newName, const QString& projectId) {
    runWrite("update project_rows set \"name\" = :newName where id = :projectId",
             Table::ProjectRows, [&](sql::Statement& s) {
                 s.bind(1, newName);
                 s.bind(2, projectId);
             });
}

void MyDatabase::deleteProjectById(const QString& projectId) {
    runWrite("delete from project_rows where id = :projectId", Table::ProjectRows,
             [&](sql::Statement& s) { s.bind(1, projectId); });
}

void MyDatabase::deleteAllMetaCardsOfProject(const QString& projectId) {
    runWrite("delete from meta_card_project_rows where project_id = :projectId",
             Table::MetaCardProjectRows, [&](sql::Statement& s) { s.bind(1, projectId); });
}

void MyDatabase::deleteMetaCardOfProject(const QString& projectId, const QString& metaCardId) {
    runWrite(
        "delete from meta_card_project_rows where project_id = :projectId and meta_card_id "
        "= :metaCardId",
        Table::MetaCardProjectRows, [&](sql::Statement& s) {
            s.bind(1, projectId);
            s.bind(2, metaCardId);
        });
}

void MyDatabase::clearTrash() {
    runWrite("delete from meta_card_trash_rows", Table::MetaCardTrashRows, {});
}

void MyDatabase::vacuum() {
    m_connection->execute("VACUUM");
}

// ---- Built reads ---------------------------------------------------------------------------

std::optional<MetaCardRow> MyDatabase::retrieveMetaCardRowById(const QString& id) {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM meta_card_rows WHERE id = ?");
    stmt->bind(1, id);
    return readAtMostOne<MetaCardRow>(*stmt);
}

Subscription MyDatabase::watchRetrieveMetaCardRowById(const QString& id,
                                                      Sink<std::optional<MetaCardRow>> sink) {
    return watch<std::optional<MetaCardRow>>(
        Table::MetaCardRows, [this, id] { return retrieveMetaCardRowById(id); }, std::move(sink));
}

std::optional<MetaCardRow> MyDatabase::retrieveMetaCardRowByTitle(const QString& title) {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM meta_card_rows WHERE title = ?");
    stmt->bind(1, title);
    return readAtMostOne<MetaCardRow>(*stmt);
}

std::optional<QString> MyDatabase::retrieveTitleOfMetaCardRow(const QString& id) {
    sql::StatementLease stmt(*m_connection, "SELECT title FROM meta_card_rows WHERE id = ?");
    stmt->bind(1, id);
    if (!stmt->step()) {
        return std::nullopt;
    }
    return stmt->text(0);
}

std::optional<TagRow> MyDatabase::retrieveTagRowById(const QString& id) {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM tag_rows WHERE id = ?");
    stmt->bind(1, id);
    return readAtMostOne<TagRow>(*stmt);
}

std::optional<TagRow> MyDatabase::retrieveTagByName(const QString& name) {
    sql::StatementLease stmt(*m_connection, "SELECT * FROM tag_rows WHERE name = ?");
    stmt->bind(1, name);
    return readAtMostOne<TagRow>(*stmt);
}

QList<MetaCardTagJoinRow> MyDatabase::listMetaCardTagRowsByCardIds(const QStringList& ids) {
    const ListParameter list = listParameter(*m_connection, ids, 1);
    sql::Statement stmt = m_connection->prepare(
        "SELECT meta_card_tag_rows.id, meta_card_tag_rows.meta_card_id, "
        "meta_card_tag_rows.tag_id, meta_card_tag_rows.created_at, tag_rows.id, tag_rows.name, "
        "tag_rows.created_at, tag_rows.updated_at FROM meta_card_tag_rows INNER JOIN tag_rows "
        "ON tag_rows.id = meta_card_tag_rows.tag_id WHERE meta_card_tag_rows.meta_card_id IN (" +
        list.sql() + ")");
    list.bind(stmt);
    return readAll<MetaCardTagJoinRow>(stmt);
}

Subscription MyDatabase::watchListMetaCardTagRowsByCardIds(const QStringList& ids,
                                                           Sink<QList<MetaCardTagJoinRow>> sink) {
    return watch<QList<MetaCardTagJoinRow>>(
        Table::MetaCardTagRows | Table::TagRows,
        [this, ids] { return listMetaCardTagRowsByCardIds(ids); }, std::move(sink));
}

QList<EdgeJoinRow> MyDatabase::listEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                             bool withReverse) {
    const ListParameter list = listParameter(*m_connection, ids, 1);
    const QByteArray in = list.sql();
    // The numbered placeholders are shared by both halves of the reverse filter.
    QByteArray sql =
        "SELECT child.id, child.title, parent.id, parent.title FROM edge_rows "
        "INNER JOIN meta_card_rows child ON child.id = edge_rows.meta_card_id "
        "INNER JOIN meta_card_rows parent ON parent.id = edge_rows.parent_meta_card_id "
        "WHERE edge_rows.meta_card_id IN (" +
        in + ")";
    if (withReverse) {
        sql += " OR edge_rows.parent_meta_card_id IN (" + in + ")";
    }
    sql::Statement stmt = m_connection->prepare(sql);
    list.bind(stmt);
    return readAll<EdgeJoinRow>(stmt);
}

Subscription MyDatabase::watchListEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                            bool withReverse,
                                                            Sink<QList<EdgeJoinRow>> sink) {
    return watch<QList<EdgeJoinRow>>(
        Table::EdgeRows | Table::MetaCardRows,
        [this, ids, withReverse] { return listEdgeRowsWithCardByCardIds(ids, withReverse); },
        std::move(sink));
}

QList<ReferenceJoinRow> MyDatabase::listReferenceRowsWithCardByCardIds(const QStringList& ids,
                                                                       bool withReverse) {
    const ListParameter list = listParameter(*m_connection, ids, 1);
    const QByteArray in = list.sql();
    QByteArray sql =
        "SELECT referenced.id, referenced.title, reference.id, reference.title FROM "
        "reference_rows "
        "INNER JOIN meta_card_rows reference ON reference.id = "
        "reference_rows.reference_meta_card_id "
        "INNER JOIN meta_card_rows referenced ON referenced.id = reference_rows.meta_card_id "
        "WHERE reference_rows.meta_card_id IN (" +
        in + ")";
    if (withReverse) {
        sql += " OR reference_rows.reference_meta_card_id IN (" + in + ")";
    }
    sql::Statement stmt = m_connection->prepare(sql);
    list.bind(stmt);
    return readAll<ReferenceJoinRow>(stmt);
}

Subscription MyDatabase::watchListReferenceRowsWithCardByCardIds(
    const QStringList& ids, bool withReverse, Sink<QList<ReferenceJoinRow>> sink) {
    return watch<QList<ReferenceJoinRow>>(
        Table::ReferenceRows | Table::MetaCardRows,
        [this, ids, withReverse] { return listReferenceRowsWithCardByCardIds(ids, withReverse); },
        std::move(sink));
}

const char* const MyDatabase::kListAllMetaCardTagRowsSql =
    "SELECT meta_card_tag_rows.meta_card_id, tag_rows.name FROM meta_card_tag_rows "
    "INNER JOIN tag_rows ON tag_rows.id = meta_card_tag_rows.tag_id";

const char* const MyDatabase::kListAllEdgeRowsSql =
    "SELECT meta_card_id, parent_meta_card_id FROM edge_rows";

const char* const MyDatabase::kListAllReferenceRowsSql =
    "SELECT meta_card_id, reference_meta_card_id FROM reference_rows";

namespace {

// `number(id)`: the card's position, or -1 to leave the link out.
template <class Number>
std::vector<CardLinkAt> readLinks(sql::Statement& stmt, Number number) {
    std::vector<CardLinkAt> links;
    while (stmt.step()) {
        const qint32 card = number(stmt.utf8(0));
        const qint32 other = card < 0 ? -1 : number(stmt.utf8(1));
        if (other >= 0) {
            links.push_back({card, other});
        }
    }
    return links;
}

template <class Number>
CardTagLinks readTagLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, MyDatabase::kListAllMetaCardTagRowsSql);
    // A few hundred names spread over many links: each name is decoded once.
    std::unordered_map<std::string, qint32, TextHash, std::equal_to<>> names;
    CardTagLinks result;
    while (stmt->step()) {
        const qint32 card = number(stmt->utf8(0));
        if (card < 0) {
            continue;
        }
        const std::string_view name = stmt->utf8(1);
        auto it = names.find(name);
        if (it == names.end()) {
            it = names.emplace(std::string(name), qint32(result.names.size())).first;
            result.names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        result.links.push_back({card, it->second});
    }
    return result;
}

template <class Number>
std::vector<CardLinkAt> readEdgeLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, MyDatabase::kListAllEdgeRowsSql);
    return readLinks(*stmt, number);
}

template <class Number>
std::vector<CardLinkAt> readReferenceLinks(sql::Connection& connection, Number number) {
    sql::StatementLease stmt(connection, MyDatabase::kListAllReferenceRowsSql);
    return readLinks(*stmt, number);
}

auto positionIn(const CardPositions& cards) {
    return [&cards](std::string_view id) { return cards.find(id); };
}

// Every link, with the cards numbered in the order their ids first come (the positions of the
// cards are not known yet).
struct NumberedLinks {
    IdNumbers numbers;
    CardTagLinks tags;
    std::vector<CardLinkAt> edges;
    std::vector<CardLinkAt> references;
};

NumberedLinks readNumberedLinks(sql::Connection& connection) {
    NumberedLinks result;
    auto number = [&numbers = result.numbers](std::string_view id) { return numbers.numberOf(id); };
    result.tags = readTagLinks(connection, number);
    result.edges = readEdgeLinks(connection, number);
    result.references = readReferenceLinks(connection, number);
    return result;
}

// The links with card numbers turned into positions in `cards`; links of a card that is not
// there are left out, keeping the order of the others (as reading by position does).
MyDatabase::AllCardLinks placeLinks(NumberedLinks numbered, const CardPositions& cards) {
    const IdSequence& ids = numbered.numbers.ids();
    std::vector<qint32> position(ids.size());
    for (qint32 n = 0; n < qint32(ids.size()); ++n) {
        position[size_t(n)] = cards.find(ids.at(n));
    }
    auto place = [&position](std::vector<CardLinkAt>& links, bool otherIsCard) {
        std::erase_if(links, [&](CardLinkAt& link) {
            link.card = position[size_t(link.card)];
            if (otherIsCard && link.card >= 0) {
                link.other = position[size_t(link.other)];
            }
            return link.card < 0 || link.other < 0;
        });
    };
    place(numbered.tags.links, false);
    place(numbered.edges, true);
    place(numbered.references, true);
    return MyDatabase::AllCardLinks{.tags = std::move(numbered.tags),
                                    .edges = std::move(numbered.edges),
                                    .references = std::move(numbered.references)};
}

}  // namespace

CardTagLinks MyDatabase::listAllMetaCardTagLinks(const CardPositions& cards) {
    return readTagLinks(*m_connection, positionIn(cards));
}

std::vector<CardLinkAt> MyDatabase::listAllEdgeLinks(const CardPositions& cards) {
    return readEdgeLinks(*m_connection, positionIn(cards));
}

std::vector<CardLinkAt> MyDatabase::listAllReferenceLinks(const CardPositions& cards) {
    return readReferenceLinks(*m_connection, positionIn(cards));
}

MyDatabase::AllCardLinks MyDatabase::listAllCardLinks(const CardPositions& cards) {
    return AllCardLinks{.tags = listAllMetaCardTagLinks(cards),
                        .edges = listAllEdgeLinks(cards),
                        .references = listAllReferenceLinks(cards)};
}

MyDatabase::AllCards MyDatabase::listAllCards(const QList<MetaCard>* previous) {
    // The second connection sees only committed rows, and an in-memory or temporary database
    // is another database for it: then the links are left to the caller.
    std::future<std::optional<NumberedLinks>> alongside;
    // Opened (its schema created or upgraded) before the second connection reads the file.
    m_connection->handle();
    const QString path = m_connection->path();
    if (m_transactionDepth == 0 && !m_connection->inTransaction() && !path.startsWith(u':') &&
        !path.startsWith(QLatin1StringView("file:")) && QFileInfo(path).isFile()) {
        if (!m_reader || m_reader->path() != path) {
            m_reader = sql::Connection::readOnly(path);
        }
        alongside = std::async(std::launch::async, [reader = m_reader.get()] {
            try {
                return std::optional(readNumberedLinks(*reader));
            } catch (...) {
                return std::optional<NumberedLinks>();  // read by the caller instead
            }
        });
    }
    AllCards result;
    IdSequence ids;
    try {
        result.cards = listMetaCardsWithoutRelations(alongside.valid() ? &ids : nullptr, previous);
    } catch (...) {
        if (alongside.valid()) {
            alongside.wait();
        }
        throw;
    }
    if (alongside.valid()) {
        if (std::optional<NumberedLinks> links = alongside.get()) {
            result.links = placeLinks(std::move(*links), CardPositions(std::move(ids)));
        }
    }
    return result;
}

Subscription MyDatabase::watchListAllCards(Sink<AllCards> sink,
                                           std::function<QList<MetaCard>()> previous) {
    return watch<AllCards>(
        Table::MetaCardRows,
        [this, previous = std::move(previous)] {
            const QList<MetaCard> before = previous ? previous() : QList<MetaCard>();
            return listAllCards(&before);
        },
        std::move(sink));
}

// ---- Built writes --------------------------------------------------------------------------

void MyDatabase::createOrUpdateMetaCardRow(const MetaCardRowValues& values) {
    checkMaxLength(values.title);
    const ColumnValues columns = columnsOf(values, nowSeconds());
    runColumns(*m_connection, columns.upsertSql("meta_card_rows"), columns);
    written(Table::MetaCardRows);
}

void MyDatabase::updateMetaCardRowUpdatedAt(const QString& id, const QDateTime& time) {
    runWrite("UPDATE meta_card_rows SET updated_at = ? WHERE id = ?", Table::MetaCardRows,
             [&](sql::Statement& s) {
                 s.bind(1, time);
                 s.bind(2, id);
             });
}

void MyDatabase::deleteMetaCardRowById(const QString& id) {
    runWrite("DELETE FROM meta_card_rows WHERE id = ?", Table::MetaCardRows,
             [&](sql::Statement& s) { s.bind(1, id); });
}

void MyDatabase::createDeletedMetaCardRow(const MetaCardTrashRowValues& values) {
    checkMaxLength(values.title);
    const ColumnValues columns = columnsOf(values, nowSeconds());
    runColumns(*m_connection, columns.upsertSql("meta_card_trash_rows"), columns);
    written(Table::MetaCardTrashRows);
}

void MyDatabase::deleteDeletedMetaCardRowById(const QString& id) {
    runWrite("DELETE FROM meta_card_trash_rows WHERE id = ?", Table::MetaCardTrashRows,
             [&](sql::Statement& s) { s.bind(1, id); });
}

void MyDatabase::updateTagRowName(const QString& name, const QString& newName,
                                  const QDateTime& time) {
    checkMaxLength(newName);
    runWrite("UPDATE tag_rows SET name = ?, updated_at = ? WHERE name = ?", Table::TagRows,
             [&](sql::Statement& s) {
                 s.bind(1, newName);
                 s.bind(2, time);
                 s.bind(3, name);
             });
}

void MyDatabase::updateTagRowUpdatedAt(const QString& name, const QDateTime& time) {
    runWrite("UPDATE tag_rows SET updated_at = ? WHERE name = ?", Table::TagRows,
             [&](sql::Statement& s) {
                 s.bind(1, time);
                 s.bind(2, name);
             });
}

void MyDatabase::createOrUpdateConfigRow(const ConfigRowValues& values) {
    checkMaxLength(values.id);
    const ColumnValues columns = columnsOf(values, nowSeconds());
    runColumns(*m_connection, columns.upsertSql("config_rows"), columns);
    written(Table::ConfigRows);
}

void MyDatabase::createOrUpdateProjectRow(const ProjectRowValues& values) {
    checkMaxLength(values.name);
    const ColumnValues columns = columnsOf(values, nowSeconds());
    runColumns(*m_connection, columns.upsertSql("project_rows"), columns);
    written(Table::ProjectRows);
}

// ---- Batches -------------------------------------------------------------------------------

namespace {

template <class Values>
void insertAll(MyDatabase& db, const QList<Values>& rows, const char* verb, const char* table) {
    const qint64 now = nowSeconds();
    for (const Values& row : rows) {
        const ColumnValues columns = columnsOf(row, now);
        runColumns(db.connection(), columns.insertSql(verb, table), columns);
    }
}

}  // namespace

void MyDatabase::batchCreateOrUpdateTagRow(const QList<TagRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    for (const TagRowValues& row : rows) {
        checkMaxLength(row.name);
    }
    transaction([&] {
        insertAll(*this, rows, "INSERT OR IGNORE", "tag_rows");
        written(Table::TagRows);
    });
}

void MyDatabase::batchCreateOrUpdateMetaCardTagRow(const QList<MetaCardTagRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    transaction([&] {
        insertAll(*this, rows, "INSERT OR REPLACE", "meta_card_tag_rows");
        written(Table::MetaCardTagRows);
    });
}

void MyDatabase::batchCreateOrUpdateEdgeRow(const QList<EdgeRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    transaction([&] {
        insertAll(*this, rows, "INSERT OR REPLACE", "edge_rows");
        written(Table::EdgeRows);
    });
}

void MyDatabase::batchCreateOrUpdateReferenceRow(const QList<ReferenceRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    transaction([&] {
        insertAll(*this, rows, "INSERT OR REPLACE", "reference_rows");
        written(Table::ReferenceRows);
    });
}

void MyDatabase::batchCreateOrUpdateMetaCardProjectRow(
    const QList<MetaCardProjectRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    transaction([&] {
        insertAll(*this, rows, "INSERT OR IGNORE", "meta_card_project_rows");
        written(Table::MetaCardProjectRows);
    });
}

void MyDatabase::deleteProjectWithMetaCards(const QString& projectId) {
    transaction([&] {
        deleteAllMetaCardsOfProject(projectId);
        deleteProjectById(projectId);
    });
}
