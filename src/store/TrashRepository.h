#pragma once

#include "model/MetaCard.h"
#include "store/CardChanges.h"
#include "store/Subscription.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class MyDatabase;

// Copies of deleted cards (meta_card_trash_rows): written when a card is deleted, listed by
// the trash screen, removed one by one or all at once.
class TrashRepository {
public:
    explicit TrashRepository(MyDatabase& database) : m_database(database) {}

    // Stores the card's trash copy (deletion time now); a second deletion replaces it.
    void createDeletedMetaCard(const MetaCard& card);
    // The trashed cards, most recently deleted first, each with its tags and no relations;
    // `updatedAt` is the deletion time.
    Subscription watchListDeletedMetaCard(std::function<void(QList<MetaCard>)> sink);
    void deleteDeletedMetaCardById(const QString& id);

    // Trashed cards as the watch lists them, with the rowids of their rows in the same order
    // (cards deleted in the same second sort by rowid, the later first).
    struct DeletedCards {
        QList<MetaCard> cards;
        std::vector<qint64> rowids;
    };
    DeletedCards listDeletedMetaCards();
    // The same, through a read-only connection of its own to the file at `path`: for a thread
    // other than the one that uses the database.
    static DeletedCards listDeletedMetaCardsOf(const QString& path);
    // Those of the cards `ids` that are in the trash.
    DeletedCards listDeletedMetaCardsByIds(const QStringList& ids);
    // Runs `run` on the event loop after writes on the trash, with what they named
    // (CardChanges::trash, or allTrash when a write named no rows). It does not run at once.
    Subscription watchDeletedMetaCardChanges(std::function<void(CardChanges)> run);
    // Deletes every trash row; the file keeps its size until it is compacted.
    void clear();

    // The tag names of a trash row: none for an empty text; a text that is not a JSON array of
    // texts is reported on the console and read as none.
    static QStringList parseTags(const QString& tags, const QString& id);

private:
    MyDatabase& m_database;
};
