#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Row forms: one field per column of the table of the same name. The plain structs are what
// a read gives back; the *Values structs are what a writer hands to an insert or an
// insert-or-update: a column left empty gets its insert default on insert and is left alone
// by the update half of an upsert.

struct MetaCardRow {  // meta_card_rows
    QString id;
    QString title;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 syncStatus = 0;
    QDateTime syncedAt;
};

struct MetaCardRowValues {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> syncStatus;
    std::optional<QDateTime> syncedAt;
};

struct MetaCardTrashRow {  // meta_card_trash_rows
    QString id;
    QString tags;  // JSON array of tag names, or empty
    QString title;
    QString content;
    QDateTime createdAt;
    QDateTime updatedAt;  // time of deletion
    qint64 syncStatus = 0;
    QDateTime syncedAt;
};

struct MetaCardTrashRowValues {
    std::optional<QString> id;
    std::optional<QString> tags;
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> syncStatus;
    std::optional<QDateTime> syncedAt;
};

struct TagRow {  // tag_rows
    QString id;
    QString name;
    QDateTime createdAt;
    QDateTime updatedAt;
};

struct TagRowValues {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
};

struct MetaCardTagRow {  // meta_card_tag_rows
    QString id;
    QString metaCardId;
    QString tagId;
    QDateTime createdAt;
};

struct MetaCardTagRowValues {
    std::optional<QString> id;
    std::optional<QString> metaCardId;
    std::optional<QString> tagId;
    std::optional<QDateTime> createdAt;
};

struct EdgeRow {  // edge_rows
    QString id;
    QString metaCardId;        // the child
    QString parentMetaCardId;  // its parent
    QDateTime createdAt;
};

struct EdgeRowValues {
    std::optional<QString> id;
    std::optional<QString> metaCardId;
    std::optional<QString> parentMetaCardId;
    std::optional<QDateTime> createdAt;
};

struct ReferenceRow {  // reference_rows
    QString id;
    QString metaCardId;           // the card whose body holds the reference
    QString referenceMetaCardId;  // the card it refers to
    QDateTime createdAt;
};

struct ReferenceRowValues {
    std::optional<QString> id;
    std::optional<QString> metaCardId;
    std::optional<QString> referenceMetaCardId;
    std::optional<QDateTime> createdAt;
};

struct ProjectRow {  // project_rows
    QString id;
    QString name;
    QString tree;  // JSON text of the folder tree; empty means no nodes
    QDateTime createdAt;
    QDateTime updatedAt;
};

struct ProjectRowValues {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> tree;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
};

struct MetaCardProjectRow {  // meta_card_project_rows
    QString id;
    QString metaCardId;
    QString projectId;
    std::optional<QDateTime> usedAt;  // reserved, always NULL
    QDateTime createdAt;
};

struct MetaCardProjectRowValues {
    std::optional<QString> id;
    std::optional<QString> metaCardId;
    std::optional<QString> projectId;
    std::optional<QDateTime> usedAt;
    std::optional<QDateTime> createdAt;
};

struct ConfigRow {  // config_rows
    QString id;  // the key
    QString value;
    QDateTime createdAt;
    QDateTime updatedAt;
};

struct ConfigRowValues {
    std::optional<QString> id;
    std::optional<QString> value;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
};
