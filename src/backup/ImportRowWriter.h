#pragma once

#include "store/Sqlite.h"

#include <QDateTime>
#include <QString>

class MyDatabase;

// The rows of a Markdown import, written inside the import's transaction through statements
// prepared once. The store's generic writers build each statement's text, fill defaults and
// announce each write row by row: for tens of thousands of rows that costs more than writing
// them. The tables written are announced once, by `announce`.
class ImportRowWriter {
public:
    explicit ImportRowWriter(MyDatabase& database);

    // A new card row (its id is known to be free).
    void card(const QString& id, const QString& title, const QString& content,
              const QDateTime& created, const QDateTime& updated);
    void content(const QString& id, const QString& content);
    void tag(const QString& id, const QString& name);
    // Links; one that exists already is left as it is.
    void tagLink(const QString& cardId, const QString& tagId);
    void edge(const QString& childId, const QString& parentId);
    void reference(const QString& cardId, const QString& targetId);

    // Tells the database's watches that the card, tag and link tables changed.
    void announce();

private:
    MyDatabase& m_database;
    qint64 m_now;
    sql::Statement m_card;
    sql::Statement m_content;
    sql::Statement m_tag;
    sql::Statement m_tagLink;
    sql::Statement m_edge;
    sql::Statement m_reference;
};
