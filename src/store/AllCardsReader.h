#pragma once

#include "model/MetaCard.h"
#include "store/CardPositions.h"
#include "store/MyDatabase.h"
#include "store/QueryRows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Reads the list of every card for the home list: the card rows straight into cards, and the
// links of the whole collection (tags, parents, references) as positions in that list, read at
// the same time on a second, read-only connection to the same file. It also reads the parts of
// that list that a change touched, or its first cards, in the same order and with the same
// relations. A view on a database: cheap to make; the second connection lives only as long as
// one read.
//
// The order is fixed: cards most recently updated first, cards updated in the same second by
// rowid, the later first (as the index on updated_at gives them); within a card, tags in the
// order of their tag ids and related cards in the order of their ids (as the indexes of the
// link tables give them).
class AllCardsReader {
public:
    explicit AllCardsReader(MyDatabase& database) : m_db(database) {}

    // Raised by the reads when `cancel` (setCancel) is set.
    struct Cancelled {};
    // A flag another thread may set to stop the reads of the whole collection early.
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // The relation reads below for every card of a list, by position in that list.
    struct AllCardLinks {
        CardTagLinks tags;
        std::vector<CardLinkAt> edges;
        std::vector<CardLinkAt> references;
    };
    struct AllCards {
        QList<MetaCard> cards;
        std::vector<qint64> rowids;  // of the cards, in the same order
        // The links, when they were read together with the cards; none when the caller reads
        // them itself.
        std::optional<AllCardLinks> links;
    };

    // Every card (id, title, content and times; no relations yet), most recently updated
    // first, read as listMetaCards reads the rows.
    // `ids`, when given, receives the ids as the statement returned them; `rowids` the rowids.
    // `previous`, when given, is a list read before: a card found there by its id takes its id
    // text from it, and its body too when the stored body has not changed, instead of new
    // copies (a list read again after a save shares almost all of its text with the last one).
    QList<MetaCard> listMetaCardsWithoutRelations(IdSequence* ids = nullptr,
                                                  const QList<MetaCard>* previous = nullptr,
                                                  std::vector<qint64>* rowids = nullptr);

    // Every card without relations. On a database file with no transaction open, the links of
    // every card are read at the same time on another thread, through a second, read-only
    // connection, and placed by the ids of the cards read here.
    AllCards listAllCards(const QList<MetaCard>* previous = nullptr);

    // The relation reads of the list of every card, by position in that list (`cards`): every
    // tag link with its tag's name, every parent link and every reference. Links to a card
    // that is not in the list are left out, as the joins of the filtered forms leave out links
    // whose card is gone; the list of every card takes the titles from its own rows.
    CardTagLinks listAllMetaCardTagLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllEdgeLinks(const CardPositions& cards);
    std::vector<CardLinkAt> listAllReferenceLinks(const CardPositions& cards);
    // The three of them at once.
    AllCardLinks listAllCardLinks(const CardPositions& cards);

    // The file a second connection can read the committed rows of: the database's own file,
    // or empty when it is in memory or temporary (another database for a second connection) or
    // when a transaction is open (its rows are not committed).
    static QString fileForSecondConnection(MyDatabase& database);

    // Every card with its relations, as the first emission of the list gives it: the links
    // read alongside where they can be, else after the cards.
    AllCards readAllCards(const QList<MetaCard>* previous = nullptr);
    // The same through connections of its own to the file at `path`, for a thread other than
    // the one that uses the database.
    static AllCards readAllCardsOf(const QString& path, const std::atomic<bool>* cancel);

    // ---- Parts of the list
    // A card row as stored now, with its rowid.
    struct StoredCard {
        qint64 rowid = 0;
        MetaCard card;  // no relations
    };
    // The rows of those of the cards `ids` that exist.
    QHash<QString, StoredCard> readCardRows(const QStringList& ids);
    // A card's relations as the list of all cards holds them.
    struct Relations {
        QStringList tags;
        CardLinks from;
        CardLinks to;
        CardLinks references;
        CardLinks referenced;

        // Gives `card` these relations (moved out of a temporary).
        void giveTo(MetaCard& card) const& {
            card.tags = tags;
            card.from = from;
            card.to = to;
            card.references = references;
            card.referenced = referenced;
        }
        void giveTo(MetaCard& card) && {
            card.tags = std::move(tags);
            card.from = std::move(from);
            card.to = std::move(to);
            card.references = std::move(references);
            card.referenced = std::move(referenced);
        }
    };
    // The complete relations of each of the cards `ids` that exist (every link whose two cards
    // exist, with the titles stored now), in the list's order.
    QHash<QString, Relations> readRelations(const QStringList& ids);
    // The first `count` cards of the list, with their relations, and their rowids.
    AllCards readFirstCards(qsizetype count);

    // The SQL texts of the reads of every card, for benchmarks that step the same queries.
    static const char* const kListAllCardsSql;
    static const char* const kListAllMetaCardTagRowsSql;
    static const char* const kListAllEdgeRowsSql;
    static const char* const kListAllReferenceRowsSql;

private:
    MyDatabase& m_db;
    const std::atomic<bool>* m_cancel = nullptr;
};
