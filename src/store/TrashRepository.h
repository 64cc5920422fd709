#pragma once

#include "model/MetaCard.h"
#include "store/Subscription.h"

#include <QList>
#include <QString>

#include <functional>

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
    // Deletes every trash row; the file keeps its size until it is compacted.
    void clear();

    // The tag names of a trash row: none for an empty text; a text that is not a JSON array of
    // texts is reported on the console and read as none.
    static QStringList parseTags(const QString& tags, const QString& id);

private:
    MyDatabase& m_database;
};
