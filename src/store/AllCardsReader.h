#pragma once

#include "model/MetaCard.h"
#include "store/CardPositions.h"
#include "store/MyDatabase.h"
#include "store/QueryRows.h"

#include <QList>

#include <functional>
#include <optional>
#include <vector>

// Reads the list of every card for the home list: the card rows straight into cards, and the
// links of the whole collection (tags, parents, references) as positions in that list, read at
// the same time on a second, read-only connection to the same file. A view on a database:
// cheap to make; the second connection lives only as long as one read.
class AllCardsReader {
public:
    explicit AllCardsReader(MyDatabase& database) : m_db(database) {}

    // The relation reads below for every card of a list, by position in that list.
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

    // Every card (id, title, content and times; no relations yet), most recently updated
    // first, read as listMetaCards reads the rows.
    // `ids`, when given, receives the ids as the statement returned them.
    // `previous`, when given, is a list read before: a card found there by its id takes its id
    // text from it, and its body too when the stored body has not changed, instead of new
    // copies (a list read again after a save shares almost all of its text with the last one).
    QList<MetaCard> listMetaCardsWithoutRelations(IdSequence* ids = nullptr,
                                                  const QList<MetaCard>* previous = nullptr);

    // Every card without relations. On a database file with no transaction open, the links of
    // every card are read at the same time on another thread, through a second, read-only
    // connection, and placed by the ids of the cards read here.
    AllCards listAllCards(const QList<MetaCard>* previous = nullptr);
    // Runs again after every change of the table of cards. `previous`, when given, gives the
    // list to share unchanged texts with (see listMetaCardsWithoutRelations).
    Subscription watchListAllCards(MyDatabase::Sink<AllCards> sink,
                                   std::function<QList<MetaCard>()> previous = {});

    // The relation reads of the list of every card, by position in that list (`cards`): every
    // tag link with its tag's name, every parent link and every reference. Links to a card
    // that is not in the list are left out, as the joins of the filtered forms leave out links
    // whose card is gone; the list of every card takes the titles from its own rows.
    CardTagLinks listAllMetaCardTagLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllEdgeLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllReferenceLinks(const CardPositions& cards);
    // The three of them at once.
    AllCardLinks listAllCardLinks(const CardPositions& cards);

    // The SQL texts of the link reads, for benchmarks that step the same queries.
    static const char* const kListAllMetaCardTagRowsSql;
    static const char* const kListAllEdgeRowsSql;
    static const char* const kListAllReferenceRowsSql;

private:
    MyDatabase& m_db;
};
