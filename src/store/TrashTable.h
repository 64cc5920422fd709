#pragma once

#include "store/MyDatabase.h"
#include "store/Rows.h"

#include <QList>
#include <QString>

// The SQL of deleted cards: meta_card_trash_rows. A view on a database: cheap to make, holds
// nothing of its own.
class TrashTable {
public:
    explicit TrashTable(MyDatabase& database) : m_db(database) {}

    // Most recently deleted first.
    QList<MetaCardTrashRow> listDeletedMetaCards();
    Subscription watchListDeletedMetaCards(MyDatabase::Sink<QList<MetaCardTrashRow>> sink);
    // Insert-or-update: a card deleted again replaces its earlier row.
    void createDeletedMetaCardRow(const MetaCardTrashRowValues& values);
    void deleteDeletedMetaCardRowById(const QString& id);
    void clearTrash();

private:
    MyDatabase& m_db;
};
