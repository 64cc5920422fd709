#pragma once

#include "model/MetaCard.h"
#include "model/Rows.h"
#include "store/CardPositions.h"
#include "store/QueryRows.h"
#include "store/Sqlite.h"
#include "store/Subscription.h"
#include "store/Tables.h"
#include "store/WatchHub.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The one object through which the program reads and writes the card store's tables.
//
// Every operation runs synchronously on the calling thread, over one lazily opened connection,
// in the order called; failures are raised (StoreError and its kinds). Watched reads produce
// their result at once and again, freshly read, on the event loop after each write made through
// this object to a table they read. Writes inside `transaction` are announced together when it
// ends, committed or rolled back.
class MyDatabase {
public:
    // The process-wide database on the default file, made on first use. Creating it does not
    // touch the disk; the first statement opens (creating or upgrading) the file.
    static MyDatabase& instance();

    // A lazily opened connection to `path`, or to the default file when `path` is empty.
    static std::unique_ptr<sql::Connection> constructDb(const QString& path = {});
    // "cardloom.db" in the data folder; computed once, then reused.
    static QString defaultFilePath();

    explicit MyDatabase(std::unique_ptr<sql::Connection> connection);
    MyDatabase(const MyDatabase&) = delete;
    MyDatabase& operator=(const MyDatabase&) = delete;
    ~MyDatabase();

    sql::Connection& connection() { return *m_connection; }
    // Closes the connection; the next statement opens the file again.
    void close();

    template <class T>
    using Sink = std::function<void(T)>;

    // ---- Hand-written reads ----------------------------------------------------------------
    QList<MetaCardRow> listMetaCards();
    Subscription watchListMetaCards(Sink<QList<MetaCardRow>> sink);
    // The same rows read straight into cards (id, title, content and times; no relations yet),
    // for the list of every card.
    // `ids`, when given, receives the ids as the statement returned them.
    // `previous`, when given, is a list read before: a card found there by its id takes its id
    // text from it, and its body too when the stored body has not changed, instead of new
    // copies (a list read again after a save shares almost all of its text with the last one).
    QList<MetaCard> listMetaCardsWithoutRelations(IdSequence* ids = nullptr,
                                                  const QList<MetaCard>* previous = nullptr);

    // The relation reads below for every card of listMetaCardsWithoutRelations, by position in
    // that list.
    struct AllCardLinks {
        CardTagLinks tags;
        std::vector<CardLinkAt> edges;
        std::vector<CardLinkAt> references;
    };
    struct AllCards {
        QList<MetaCard> cards;
        // The links, when they were read together with the cards; none when the caller reads
        // them itself.
        std::optional<AllCardLinks> links;
    };
    // Every card without relations. On a database file with no transaction open, the links of
    // every card are read at the same time on another thread, through a second, read-only
    // connection, and placed by the ids of the cards read here.
    AllCards listAllCards(const QList<MetaCard>* previous = nullptr);
    // Runs again after every change of the table of cards. `previous`, when given, gives the
    // list to share unchanged texts with (see listMetaCardsWithoutRelations).
    Subscription watchListAllCards(Sink<AllCards> sink,
                                   std::function<QList<MetaCard>()> previous = {});
    QList<MetaCardTagRow> listMetaCardTagsByTag(const QString& name);
    QList<MetaCardProjectRow> listMetaCardsByProjectId(const QString& projectId);
    QList<MetaCardTitleRow> listMetaCardsByFuzzyName(const QString& fuzzyName,
                                                     const QStringList& excludeIds = {});
    QList<MetaCardTitleRow> listMetaCardsByTitles(const QStringList& titles);
    bool hasDuplicatedTitle(const QString& title, const QString& id);
    QList<TagRow> listTagRows();
    Subscription watchListTagRows(Sink<QList<TagRow>> sink);
    QList<TagCountRow> listTagWithMetaCardCounts();
    QList<TagRow> listTagsByName(const QStringList& names);
    QList<TagNameRow> listTagsByFuzzyName(const QString& fuzzyName,
                                          const QStringList& excludeNames = {});
    ProjectRow retrieveProjectsById(const QString& id);  // fails when there is none
    QList<ProjectRow> listProjectRows();
    Subscription watchListProjectRows(Sink<QList<ProjectRow>> sink);
    QList<ProjectCountRow> listProjectsWithMetaCardCounts();
    bool hasDuplicatedProjectName(const QString& projectName, const QString& excludeProjectId);
    QStringList listProjectIdsOfMetaCard(const QString& metaCardId);
    QList<ConfigRow> listConfigRows();
    Subscription watchListConfigRows(Sink<QList<ConfigRow>> sink);
    QList<MetaCardTrashRow> listDeletedMetaCards();
    Subscription watchListDeletedMetaCards(Sink<QList<MetaCardTrashRow>> sink);

    // ---- Hand-written writes ---------------------------------------------------------------
    void deleteTagsOfMetaCard(const QString& id);
    void deleteParentsOfMetaCard(const QString& id);
    void deleteReferencesOfMetaCard(const QString& id);
    void updateReferencedMetaCardsByChangedTitle(const QString& oldTitle, const QString& newTitle,
                                                 const QString& metaCardId);
    void updateProjectNameById(const QString& newName, const QString& projectId);
    void deleteProjectById(const QString& projectId);
    void deleteAllMetaCardsOfProject(const QString& projectId);
    void deleteMetaCardOfProject(const QString& projectId, const QString& metaCardId);
    void clearTrash();
    void vacuum();  // announces nothing

    // ---- Built reads -----------------------------------------------------------------------
    std::optional<MetaCardRow> retrieveMetaCardRowById(const QString& id);
    Subscription watchRetrieveMetaCardRowById(const QString& id,
                                              Sink<std::optional<MetaCardRow>> sink);
    // Fails when more than one card has the title.
    std::optional<MetaCardRow> retrieveMetaCardRowByTitle(const QString& title);
    std::optional<QString> retrieveTitleOfMetaCardRow(const QString& id);
    std::optional<TagRow> retrieveTagRowById(const QString& id);
    std::optional<TagRow> retrieveTagByName(const QString& name);
    QList<MetaCardTagJoinRow> listMetaCardTagRowsByCardIds(const QStringList& ids);
    Subscription watchListMetaCardTagRowsByCardIds(const QStringList& ids,
                                                   Sink<QList<MetaCardTagJoinRow>> sink);
    QList<EdgeJoinRow> listEdgeRowsWithCardByCardIds(const QStringList& ids,
                                                     bool withReverse = false);
    Subscription watchListEdgeRowsWithCardByCardIds(const QStringList& ids, bool withReverse,
                                                    Sink<QList<EdgeJoinRow>> sink);
    QList<ReferenceJoinRow> listReferenceRowsWithCardByCardIds(const QStringList& ids,
                                                               bool withReverse = false);
    Subscription watchListReferenceRowsWithCardByCardIds(const QStringList& ids, bool withReverse,
                                                         Sink<QList<ReferenceJoinRow>> sink);

    // The relation reads of the list of every card, by position in that list (`cards`): every
    // tag link with its tag's name, every parent link and every reference. Links to a card
    // that is not in the list are left out, as the joins of the filtered forms leave out links
    // whose card is gone; the list of every card takes the titles from its own rows.
    CardTagLinks listAllMetaCardTagLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllEdgeLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllReferenceLinks(const CardPositions& cards);
    // The three of them at once.
    AllCardLinks listAllCardLinks(const CardPositions& cards);
    // Their SQL texts and that of listMetaCards, for benchmarks that step the same queries.
    static const char* const kListMetaCardsSql;
    static const char* const kListAllMetaCardTagRowsSql;
    static const char* const kListAllEdgeRowsSql;
    static const char* const kListAllReferenceRowsSql;

    // ---- Built writes ----------------------------------------------------------------------
    // Insert-or-update: a new row gets the insert defaults for the columns left empty; an
    // existing row (same id) gets exactly the given columns.
    void createOrUpdateMetaCardRow(const MetaCardRowValues& values);
    void updateMetaCardRowUpdatedAt(const QString& id, const QDateTime& time);
    void deleteMetaCardRowById(const QString& id);
    void createDeletedMetaCardRow(const MetaCardTrashRowValues& values);
    void deleteDeletedMetaCardRowById(const QString& id);
    void updateTagRowName(const QString& name, const QString& newName, const QDateTime& time);
    void updateTagRowUpdatedAt(const QString& name, const QDateTime& time);
    void createOrUpdateConfigRow(const ConfigRowValues& values);
    void createOrUpdateProjectRow(const ProjectRowValues& values);

    // ---- Batches (one transaction, one notice; an empty list does nothing) -----------------
    void batchCreateOrUpdateTagRow(const QList<TagRowValues>& rows);                  // OR IGNORE
    void batchCreateOrUpdateMetaCardTagRow(const QList<MetaCardTagRowValues>& rows);  // OR REPLACE
    void batchCreateOrUpdateEdgeRow(const QList<EdgeRowValues>& rows);                // OR REPLACE
    void batchCreateOrUpdateReferenceRow(const QList<ReferenceRowValues>& rows);      // OR REPLACE
    void batchCreateOrUpdateMetaCardProjectRow(
        const QList<MetaCardProjectRowValues>& rows);  // OR IGNORE

    // ---- Transactions and notices ----------------------------------------------------------
    // Runs `action` as one transaction (or inside the running one). A failure rolls it back
    // and is raised again; the tables written are announced when it ends either way.
    void transaction(const std::function<void()>& action);
    template <class F>
    requires(!std::is_void_v<std::invoke_result_t<F>>) auto transaction(F&& action)
        -> std::invoke_result_t<F> {
        std::optional<std::invoke_result_t<F>> result;
        transaction(std::function<void()>([&] { result.emplace(action()); }));
        return std::move(*result);
    }
    bool isInTransaction() const { return m_transactionDepth > 0; }

    void deleteProjectWithMetaCards(const QString& projectId);

    // Tells the watches on `tables` that their content changed (for example after the file
    // was replaced under the connection).
    void notifyTablesChanged(Tables tables);

    // A watched read of any kind: `query` runs at once and after every change of `tables`,
    // and its result goes to `sink`.
    // With `runNow` false, the first run comes with the first change.
    template <class T>
    Subscription watch(Tables tables, std::function<T()> query, Sink<T> sink, bool runNow = true) {
        // Registered before its first run, so that a watch started from inside this one's
        // sink comes after it and re-runs after it.
        Subscription subscription = m_hub.add(
            tables, [query = std::move(query), sink = std::move(sink)] { sink(query()); });
        if (runNow) {
            m_hub.runNow(subscription);
        }
        return subscription;
    }

    // Runs pending watch re-runs now instead of on the next turn of the event loop.
    void flushNotifications() { m_hub.flush(); }

private:
    void written(Tables tables);
    void runWrite(const QByteArray& sql, Tables table,
                  const std::function<void(sql::Statement&)>& bind);

    std::unique_ptr<sql::Connection> m_connection;
    std::unique_ptr<sql::Connection> m_reader;  // the second connection of listAllCards
    WatchHub m_hub;
    int m_transactionDepth = 0;
    Tables m_transactionTables;
};
