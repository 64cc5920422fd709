#pragma once

#include "store/MyDatabase.h"
#include "store/QueryRows.h"
#include "store/Rows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The SQL of tags and the cards that carry them: tag_rows and meta_card_tag_rows. A view on a
// database: cheap to make, holds nothing of its own.
class TagTables {
public:
    explicit TagTables(MyDatabase& database) : m_db(database) {}

    template <class T>
    using Sink = MyDatabase::Sink<T>;

    // ---- Tags
    QList<TagRow> listTagRows();
    Subscription watchListTagRows(Sink<QList<TagRow>> sink);
    QList<TagRow> listTagsByName(const QStringList& names);
    QList<TagNameRow> listTagsByFuzzyName(const QString& fuzzyName,
                                          const QStringList& excludeNames = {});
    std::optional<TagRow> retrieveTagRowById(const QString& id);
    std::optional<TagRow> retrieveTagByName(const QString& name);
    void updateTagRowName(const QString& name, const QString& newName, const QDateTime& time);
    void updateTagRowUpdatedAt(const QString& name, const QDateTime& time);
    void batchCreateOrUpdateTagRow(const QList<TagRowValues>& rows);  // OR IGNORE

    // ---- Tag links
    QList<MetaCardTagRow> listMetaCardTagsByTag(const QString& name);
    QList<TagCountRow> listTagWithMetaCardCounts();
    void deleteTagsOfMetaCard(const QString& id);
    void batchCreateOrUpdateMetaCardTagRow(const QList<MetaCardTagRowValues>& rows);  // OR REPLACE
    // The tag links of the cards `ids`, each with its tag.
    QList<MetaCardTagJoinRow> listMetaCardTagRowsByCardIds(const QStringList& ids);
    Subscription watchListMetaCardTagRowsByCardIds(const QStringList& ids,
                                                   Sink<QList<MetaCardTagJoinRow>> sink);

private:
    MyDatabase& m_db;
};
