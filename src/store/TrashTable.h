#pragma once

#include "store/MyDatabase.h"
#include "store/Rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The SQL of deleted cards: meta_card_trash_rows. A view on a database: cheap to make, holds
// nothing of its own.
class TrashTable {
public:
    explicit TrashTable(MyDatabase& database) : m_db(database) {}

    // Most recently deleted first, rows deleted in the same second the later first; `rowids`,
    // when given, receives the rowids of the rows in the same order.
    QList<MetaCardTrashRow> listDeletedMetaCards(std::vector<qint64>* rowids = nullptr);
    // The rows of those of the cards `ids` that are in the trash, in the same order.
    QList<MetaCardTrashRow> listDeletedMetaCardsByIds(const QStringList& ids,
                                                      std::vector<qint64>* rowids = nullptr);
    // Whether a card with this id is in the trash.
    bool hasDeletedMetaCard(const QString& id);
    Subscription watchListDeletedMetaCards(MyDatabase::Sink<QList<MetaCardTrashRow>> sink);
    // Insert-or-update: a card deleted again replaces its earlier row (and keeps its rowid).
    void createDeletedMetaCardRow(const MetaCardTrashRowValues& values);
    void deleteDeletedMetaCardRowById(const QString& id);
    void clearTrash();

private:
    static QList<MetaCardTrashRow> readWithRowids(sql::Statement& stmt,
                                                  std::vector<qint64>* rowids);

    MyDatabase& m_db;
};
