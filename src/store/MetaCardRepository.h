#pragma once

#include "model/CardListListener.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "model/Tag.h"
#include "store/AllCardsKeeper.h"
#include "store/CardTables.h"
#include "store/QueryRows.h"
#include "store/Subscription.h"
#include "store/TagTables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class DraftStorage;
class MyDatabase;

// Cards with all their relations, read from and written to the store; and the editor's drafts.
// Watches hand their results to a callback and stop when their Subscription is dropped.
class MetaCardRepository {
public:
    inline static const QString kAddedMetaCardKey = QStringLiteral("AddedMetaCard");
    inline static const QString kEditedMetaCardKey = QStringLiteral("EditedMetaCard");
    inline static const QString kCacheTimestampKey = QStringLiteral("cacheTimestamp");

    using CardsSink = std::function<void(QList<MetaCard>)>;
    // Starts a watched read of card rows (for example CardTables::watchListMetaCards).
    using RowSource = std::function<Subscription(std::function<void(QList<MetaCardRow>)>)>;

    MetaCardRepository(MyDatabase& database, DraftStorage& drafts);

    // ---- Reading cards
    // Every card with all relations, most recently updated first; again after each change of
    // the card, tag, tag link, parent link and reference tables (once per transaction that
    // changed the list).
    Subscription watchListAllMetaCards(CardsSink sink);
    // The same list kept in `cards` itself, changed in place card by card after each write,
    // with `listener` told of every step (see AllCardsKeeper); kept as long as the keeper
    // lives. `cards` and `listener` must outlive it.
    std::shared_ptr<AllCardsKeeper> keepAllMetaCards(MetaCardMap& cards, CardListListener& listener,
                                                     AllCardsKeeper::Options options = {});
    // The cards of a watched list of rows, each with the relations among the listed cards.
    // Each new row list replaces the relation reads of the previous one.
    Subscription convertMetaCardRowsToMetaCards(const RowSource& rows, CardsSink sink);
    // The card, read again with complete relations after every write to the card table;
    // nothing is produced while no row has the id.
    Subscription watchRetrieveMetaCardById(const QString& id, std::function<void(MetaCard)> sink);
    std::optional<MetaCard> retrieveMetaCardById(const QString& id);
    // Fails (StoreError) when no card has the title.
    MetaCard retrieveMetaCardByTitle(const QString& title);
    MetaCard supplyRowToMetaCard(const MetaCardRow& row);
    // Short cards (id and title).
    QList<MetaCard> listMetaCardsByTitles(const QStringList& titles);
    QList<MetaCard> listMetaCardsByFuzzyName(const QString& name,
                                             const QStringList& excludeIds = {});
    // The cards of `cards` carrying the tag, in the order of `cards`.
    QList<MetaCard> listMetaCardsByTag(const QString& tagName, const QList<MetaCard>& cards);
    bool hasDuplicatedTitle(const QString& title, const QString& id);

    // ---- Tags
    Subscription watchListTagWithCounts(std::function<void(QList<Tag>)> sink);
    // The same tags without their counts (0), read again only when the tag rows change.
    Subscription watchListTags(std::function<void(QList<Tag>)> sink);
    // Every tag's card count, by tag id (tags no card carries are left out): the count of
    // watchListTagWithCounts.
    QHash<QString, qint64> listTagMetaCardCounts();
    QStringList listTagNamesByFuzzyName(const QString& name, const QStringList& excludeNames = {});
    std::optional<QString> retrieveTagById(const QString& id);        // its name
    std::optional<QString> retrieveTagIdByName(const QString& name);  // its id
    void touchTagRow(const QString& name);
    // Renames the tag and marks it used now; a failure (a name already taken) is only logged.
    void updateNameOfTagRow(const QString& name, const QString& newName);

    // ---- Writing cards (callers wrap a save in a transaction)
    void createOrUpdateMetaCard(const MetaCard& card);
    // Updated time = now minus 5 seconds.
    void touchMetaCardRow(const QString& id);
    // Removes the card row and its own tag, parent and reference links.
    void deleteMetaCardById(const QString& id);

    // ---- Drafts
    void saveToStorage(const MetaCard& card, bool isAdd);
    // Drops the draft of that kind when it is the card `id`'s.
    void removeFromStorage(const QString& id, bool isAdd);
    // `cardUpdatedAt`: the edited card's updated time in ms since 1970 (0 for a new card).
    std::optional<MetaCard> loadFromStorage(qint64 cardUpdatedAt, bool isAdd);

    // Builds the cards of `rows` from the relation join rows, keeping the order of the rows.
    static QList<MetaCard> assemble(const QList<MetaCardRow>& rows,
                                    const QList<MetaCardTagJoinRow>& tags,
                                    const QList<EdgeJoinRow>& edges,
                                    const QList<ReferenceJoinRow>& references);
    // Gives cards read without relations (AllCardsReader::listMetaCardsWithoutRelations) their
    // relations in place, from the relation reads over every card, whose links give positions
    // in `cards`. Short cards share the cards' id and title texts.
    static void supplyRelations(QList<MetaCard>& cards, const CardTagLinks& tags,
                                const std::vector<CardLinkAt>& edges,
                                const std::vector<CardLinkAt>& references);

private:
    Subscription convertRows(const RowSource& rows, CardsSink sink);

    MyDatabase& m_database;
    CardTables m_cards;
    TagTables m_tags;
    DraftStorage& m_drafts;
};
