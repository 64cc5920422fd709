/*
 * Writes import rows through six statements prepared once in the constructor. Each method binds
 * its values by position, executes, and resets the statement for the next row. All rows share one
 * timestamp taken when the writer is made. The link tables use INSERT OR IGNORE, so a repeated
 * link leaves the existing row; the card and tag inserts have no such clause.
 */
#include "backup/ImportRowWriter.h"

#include "model/Id.h"
#include "store/MyDatabase.h"

namespace {

// Each use ends with reset, so the same prepared statement can take the next row's values.
void run(sql::Statement& statement) {
    statement.exec();
    statement.reset();
}

}  // namespace

// m_now is seconds since the epoch, so every row of one writer gets the same time.
ImportRowWriter::ImportRowWriter(MyDatabase& database)
    : m_database(database),
      m_now(QDateTime::currentSecsSinceEpoch()),
      m_card(database.connection().prepare(
          "INSERT INTO meta_card_rows (id, title, content, created_at, updated_at, sync_status, "
          "synced_at) VALUES (?, ?, ?, ?, ?, 0, ?)")),
      m_content(
          database.connection().prepare("UPDATE meta_card_rows SET content = ? WHERE id = ?")),
      m_tag(database.connection().prepare(
          "INSERT INTO tag_rows (id, name, created_at, updated_at) VALUES (?, ?, ?, ?)")),
      m_tagLink(database.connection().prepare(
          "INSERT OR IGNORE INTO meta_card_tag_rows (id, meta_card_id, tag_id, created_at) "
          "VALUES (?, ?, ?, ?)")),
      m_edge(database.connection().prepare(
          "INSERT OR IGNORE INTO edge_rows (id, meta_card_id, parent_meta_card_id, created_at) "
          "VALUES (?, ?, ?, ?)")),
      m_reference(database.connection().prepare(
          "INSERT OR IGNORE INTO reference_rows (id, meta_card_id, reference_meta_card_id, "
          "created_at) VALUES (?, ?, ?, ?)")) {}

void ImportRowWriter::card(const QString& id, const QString& title, const QString& content,
                           const QDateTime& created, const QDateTime& updated) {
    m_card.bind(1, id);
    m_card.bind(2, title);
    m_card.bind(3, content);
    m_card.bind(4, created);
    m_card.bind(5, updated);
    // synced_at gets the writer's start time while the card keeps its own created and updated
    // times; sync_status is fixed at 0 in the statement text.
    m_card.bind(6, m_now);
    run(m_card);
}

void ImportRowWriter::content(const QString& id, const QString& content) {
    // Parameter order follows the statement text: content first, id second.
    m_content.bind(1, content);
    m_content.bind(2, id);
    run(m_content);
}

void ImportRowWriter::tag(const QString& id, const QString& name) {
    m_tag.bind(1, id);
    m_tag.bind(2, name);
    m_tag.bind(3, m_now);
    m_tag.bind(4, m_now);
    run(m_tag);
}

void ImportRowWriter::tagLink(const QString& cardId, const QString& tagId) {
    m_tagLink.bind(1, Id::newId());
    m_tagLink.bind(2, cardId);
    m_tagLink.bind(3, tagId);
    m_tagLink.bind(4, m_now);
    run(m_tagLink);
}

void ImportRowWriter::edge(const QString& childId, const QString& parentId) {
    m_edge.bind(1, Id::newId());
    m_edge.bind(2, childId);
    m_edge.bind(3, parentId);
    m_edge.bind(4, m_now);
    run(m_edge);
}

void ImportRowWriter::reference(const QString& cardId, const QString& targetId) {
    m_reference.bind(1, Id::newId());
    m_reference.bind(2, cardId);
    m_reference.bind(3, targetId);
    m_reference.bind(4, m_now);
    run(m_reference);
}

// Call once after the rows are written; the five tables are announced together rather than row by
// row.
void ImportRowWriter::announce() {
    m_database.notifyTablesChanged(Table::MetaCardRows | Table::TagRows | Table::MetaCardTagRows |
                                   Table::EdgeRows | Table::ReferenceRows);
}
