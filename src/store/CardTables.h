#pragma once

#include "store/MyDatabase.h"
#include "store/QueryRows.h"
#include "store/Rows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The SQL of the cards and the links between them: meta_card_rows, edge_rows (parents) and
// reference_rows. A view on a database: cheap to make, holds nothing of its own.
class CardTables {
public:
    explicit CardTables(MyDatabase& database) : m_db(database) {}

    template <class T>
    using Sink = MyDatabase::Sink<T>;

    // The SQL of listMetaCards, which the list of every card reads too.
    static const char* const kListMetaCardsSql;

    // ---- Cards
    QList<MetaCardRow> listMetaCards();
    Subscription watchListMetaCards(Sink<QList<MetaCardRow>> sink);
    QList<MetaCardTitleRow> listMetaCardsByFuzzyName(const QString& fuzzyName,
                                                     const QStringList& excludeIds = {});
    QList<MetaCardTitleRow> listMetaCardsByTitles(const QStringList& titles);
    bool hasDuplicatedTitle(const QString& title, const QString& id);
    std::optional<MetaCardRow> retrieveMetaCardRowById(const QString& id);
    Subscription watchRetrieveMetaCardRowById(const QString& id,
                                              Sink<std::optional<MetaCardRow>> sink);
    // Fails when more than one card has the title.
    std::optional<MetaCardRow> retrieveMetaCardRowByTitle(const QString& title);
    std::optional<QString> retrieveTitleOfMetaCardRow(const QString& id);

    // Insert-or-update: a new row gets the insert defaults for the columns left empty; an
    // existing row (same id) gets exactly the given columns.
    void createOrUpdateMetaCardRow(const MetaCardRowValues& values);
    void updateMetaCardRowUpdatedAt(const QString& id, const QDateTime& time);
    void deleteMetaCardRowById(const QString& id);
    // Replaces `oldTitle` by `newTitle` in the bodies of the cards whose references point at
    // the card `metaCardId`; their updated times stay.
    void updateReferencedMetaCardsByChangedTitle(const QString& oldTitle, const QString& newTitle,
                                                 const QString& metaCardId);

    // ---- Parent links and references
    void deleteParentsOfMetaCard(const QString& id);
    void deleteReferencesOfMetaCard(const QString& id);
    void batchCreateOrUpdateEdgeRow(const QList<EdgeRowValues>& rows);            // OR REPLACE
    void batchCreateOrUpdateReferenceRow(const QList<ReferenceRowValues>& rows);  // OR REPLACE
    // The links of the cards `ids` with both cards' ids and titles; with `withReverse` also the
    // links whose other end is one of them.
    QList<EdgeJoinRow> listEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                     bool withReverse = false);
    Subscription watchListEdgeRowsWithCardByCardIds(const QStringList& ids, bool withReverse,
                                                    Sink<QList<EdgeJoinRow>> sink);
    QList<ReferenceJoinRow> listReferenceRowsWithCardByCardIds(const QStringList& ids,
                                                               bool withReverse = false);
    Subscription watchListReferenceRowsWithCardByCardIds(const QStringList& ids, bool withReverse,
                                                         Sink<QList<ReferenceJoinRow>> sink);

private:
    MyDatabase& m_db;
};
