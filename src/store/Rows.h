#pragma once

#include "store/Tables.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Row forms: one field per column of the table of the same name, each table described once.
//
// Every form is a template over how a field holds its value. `XRow` (fields as `Read`) is what
// a read gives back; `XRowValues` (fields as `Given`) is what a writer hands to an insert or an
// insert-or-update: a column left empty gets its insert default on insert and is left alone by
// the update half of an upsert. Both are aggregates, so writers name the columns they give:
// EdgeRowValues{.metaCardId = child, .parentMetaCardId = parent}.
//
// `columns(row, visit)` lists the columns in table order, calling `visit(column, field)` for
// each; the readers of rows and the column lists of writes are both made from it.

namespace rows {

template <class T>
using Read = T;
template <class T>
using Given = std::optional<T>;

// What an insert puts in a column the writer left empty.
enum class Fill {
    None,   // nothing: the SQL default, or the insert fails when the column is required
    NewId,  // a new random id
    Now,    // the current time
    Empty,  // the empty text
};

enum ColumnFlag : unsigned {
    Max512 = 1u << 0,    // texts over 512 characters are refused
    Nullable = 1u << 1,  // NULL is a value (read as an invalid date-time)
};

struct Column {
    const char* name;
    Fill fill = Fill::None;
    unsigned flags = 0;
};

}  // namespace rows

template <template <class> class F>
struct MetaCardRowOf {  // meta_card_rows
    static constexpr const char* kTable = "meta_card_rows";
    static constexpr Table kTableFlag = Table::MetaCardRows;

    F<QString> id;
    F<QString> title;
    F<QString> content;
    F<QDateTime> createdAt;
    F<QDateTime> updatedAt;
    F<qint64> syncStatus{};  // reserved, always 0
    F<QDateTime> syncedAt;   // reserved, set at the first insert

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"title", Fill::None, Max512}, r.title);
        visit(Column{"content"}, r.content);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
        visit(Column{"updated_at", Fill::Now}, r.updatedAt);
        visit(Column{"sync_status"}, r.syncStatus);
        visit(Column{"synced_at", Fill::Now}, r.syncedAt);
    }
};
using MetaCardRow = MetaCardRowOf<rows::Read>;
using MetaCardRowValues = MetaCardRowOf<rows::Given>;

template <template <class> class F>
struct MetaCardTrashRowOf {  // meta_card_trash_rows
    static constexpr const char* kTable = "meta_card_trash_rows";
    static constexpr Table kTableFlag = Table::MetaCardTrashRows;

    F<QString> id;
    F<QString> tags;  // JSON array of tag names, or empty
    F<QString> title;
    F<QString> content;
    F<QDateTime> createdAt;
    F<QDateTime> updatedAt;  // time of deletion
    F<qint64> syncStatus{};
    F<QDateTime> syncedAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"tags", Fill::Empty}, r.tags);
        visit(Column{"title", Fill::None, Max512}, r.title);
        visit(Column{"content"}, r.content);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
        visit(Column{"updated_at", Fill::Now}, r.updatedAt);
        visit(Column{"sync_status"}, r.syncStatus);
        visit(Column{"synced_at", Fill::Now}, r.syncedAt);
    }
};
using MetaCardTrashRow = MetaCardTrashRowOf<rows::Read>;
using MetaCardTrashRowValues = MetaCardTrashRowOf<rows::Given>;

template <template <class> class F>
struct TagRowOf {  // tag_rows
    static constexpr const char* kTable = "tag_rows";
    static constexpr Table kTableFlag = Table::TagRows;

    F<QString> id;
    F<QString> name;
    F<QDateTime> createdAt;
    F<QDateTime> updatedAt;  // last use or renaming

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"name", Fill::None, Max512}, r.name);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
        visit(Column{"updated_at", Fill::Now}, r.updatedAt);
    }
};
using TagRow = TagRowOf<rows::Read>;
using TagRowValues = TagRowOf<rows::Given>;

// The three link tables between a card and something else: an id, the card, the other end and
// the time the link was made.
template <template <class> class F>
struct MetaCardTagRowOf {  // meta_card_tag_rows
    static constexpr const char* kTable = "meta_card_tag_rows";
    static constexpr Table kTableFlag = Table::MetaCardTagRows;

    F<QString> id;
    F<QString> metaCardId;
    F<QString> tagId;
    F<QDateTime> createdAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"meta_card_id"}, r.metaCardId);
        visit(Column{"tag_id"}, r.tagId);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
    }
};
using MetaCardTagRow = MetaCardTagRowOf<rows::Read>;
using MetaCardTagRowValues = MetaCardTagRowOf<rows::Given>;

template <template <class> class F>
struct EdgeRowOf {  // edge_rows
    static constexpr const char* kTable = "edge_rows";
    static constexpr Table kTableFlag = Table::EdgeRows;

    F<QString> id;
    F<QString> metaCardId;        // the child
    F<QString> parentMetaCardId;  // its parent
    F<QDateTime> createdAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"meta_card_id"}, r.metaCardId);
        visit(Column{"parent_meta_card_id"}, r.parentMetaCardId);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
    }
};
using EdgeRow = EdgeRowOf<rows::Read>;
using EdgeRowValues = EdgeRowOf<rows::Given>;

template <template <class> class F>
struct ReferenceRowOf {  // reference_rows
    static constexpr const char* kTable = "reference_rows";
    static constexpr Table kTableFlag = Table::ReferenceRows;

    F<QString> id;
    F<QString> metaCardId;           // the card whose body holds the reference
    F<QString> referenceMetaCardId;  // the card it refers to
    F<QDateTime> createdAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"meta_card_id"}, r.metaCardId);
        visit(Column{"reference_meta_card_id"}, r.referenceMetaCardId);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
    }
};
using ReferenceRow = ReferenceRowOf<rows::Read>;
using ReferenceRowValues = ReferenceRowOf<rows::Given>;

template <template <class> class F>
struct ProjectRowOf {  // project_rows
    static constexpr const char* kTable = "project_rows";
    static constexpr Table kTableFlag = Table::ProjectRows;

    F<QString> id;
    F<QString> name;
    F<QString> tree;  // JSON text of the folder tree; empty means no nodes
    F<QDateTime> createdAt;
    F<QDateTime> updatedAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"name", Fill::None, Max512}, r.name);
        visit(Column{"tree"}, r.tree);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
        visit(Column{"updated_at", Fill::Now}, r.updatedAt);
    }
};
using ProjectRow = ProjectRowOf<rows::Read>;
using ProjectRowValues = ProjectRowOf<rows::Given>;

template <template <class> class F>
struct MetaCardProjectRowOf {  // meta_card_project_rows
    static constexpr const char* kTable = "meta_card_project_rows";
    static constexpr Table kTableFlag = Table::MetaCardProjectRows;

    F<QString> id;
    F<QString> metaCardId;
    F<QString> projectId;
    F<QDateTime> usedAt;  // reserved, always NULL (an invalid date-time)
    F<QDateTime> createdAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::NewId}, r.id);
        visit(Column{"meta_card_id"}, r.metaCardId);
        visit(Column{"project_id"}, r.projectId);
        visit(Column{"used_at", Fill::None, Nullable}, r.usedAt);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
    }
};
using MetaCardProjectRow = MetaCardProjectRowOf<rows::Read>;
using MetaCardProjectRowValues = MetaCardProjectRowOf<rows::Given>;

template <template <class> class F>
struct ConfigRowOf {  // config_rows
    static constexpr const char* kTable = "config_rows";
    static constexpr Table kTableFlag = Table::ConfigRows;

    F<QString> id;  // the key
    F<QString> value;
    F<QDateTime> createdAt;
    F<QDateTime> updatedAt;

    template <class Row, class Visit>
    static void columns(Row& r, Visit&& visit) {
        using namespace rows;
        visit(Column{"id", Fill::None, Max512}, r.id);  // the key: no default, required
        visit(Column{"value", Fill::Empty}, r.value);
        visit(Column{"created_at", Fill::Now}, r.createdAt);
        visit(Column{"updated_at", Fill::Now}, r.updatedAt);
    }
};
using ConfigRow = ConfigRowOf<rows::Read>;
using ConfigRowValues = ConfigRowOf<rows::Given>;
