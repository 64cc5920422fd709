/*
 * Runs the SQL of tag_rows and meta_card_tag_rows on a shared MyDatabase. Reads go through
 * rows::readAll and readAtMostOne. Writes go through m_db.write or rows::insertAll; each announces
 * the tables it changes, together with the ids of cards whose shown tags it affects. Every write
 * looks up those card ids before it changes rows, because the lookup depends on what the rows hold
 * beforehand. The watch methods register a read with the tables it reads, so the database runs it
 * again when one of those tables is announced.
 */
#include "store/TagTables.h"

#include "store/TableAccess.h"

using rows::ListParameter;
using rows::readAll;
using rows::readAtMostOne;

// ---- Tags ------------------------------------------------------------------------------------

QList<TagRow> TagTables::listTagRows() {
    // Newest updated first.
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM tag_rows order by updated_at desc");
    return readAll<TagRow>(*stmt);
}

Subscription TagTables::watchListTagRows(Sink<QList<TagRow>> sink) {
    // The lambda captures the database, not this view, and builds a fresh view on each run, so the
    // watch does not depend on this TagTables staying alive.
    return m_db.watch<QList<TagRow>>(
        Table::TagRows, [db = &m_db] { return TagTables(*db).listTagRows(); }, std::move(sink));
}

QList<TagRow> TagTables::listTagsByName(const QStringList& names) {
    // The statement text depends on how many names there are, so it is prepared here instead of
    // leased.
    const ListParameter list(m_db.connection(), names, 1);
    sql::Statement stmt =
        m_db.connection().prepare("SELECT * FROM tag_rows WHERE name IN (" + list.sql() + ")");
    list.bind(stmt);
    return readAll<TagRow>(stmt);
}

QList<TagNameRow> TagTables::listTagsByFuzzyName(const QString& fuzzyName,
                                                 const QStringList& excludeNames) {
    // :fuzzyName is the first parameter in the text and takes index 1, so the excluded names are
    // numbered from 2. The pattern is used as given, so the caller supplies any LIKE wildcards. At
    // most 50 rows come back.
    const ListParameter names(m_db.connection(), excludeNames, 2);
    sql::Statement stmt = m_db.connection().prepare(
        "select id, name from tag_rows where name like :fuzzyName and name not in (" + names.sql() +
        ") order by updated_at desc limit 50");
    stmt.bind(1, fuzzyName);
    names.bind(stmt);
    return readAll<TagNameRow>(stmt);
}

std::optional<TagRow> TagTables::retrieveTagRowById(const QString& id) {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM tag_rows WHERE id = ?");
    stmt->bind(1, id);
    return readAtMostOne<TagRow>(*stmt);
}

std::optional<TagRow> TagTables::retrieveTagByName(const QString& name) {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM tag_rows WHERE name = ?");
    stmt->bind(1, name);
    return readAtMostOne<TagRow>(*stmt);
}

void TagTables::updateTagRowName(const QString& name, const QString& newName,
                                 const QDateTime& time) {
    // Checked first, so an over-long name changes nothing.
    rows::checkMaxLength(newName);  // as an insert through the table checks the name
    // The cards that carry the tag show its new name.
    const QStringList carriers = rows::listTexts(
        m_db.connection(),
        "SELECT meta_card_id FROM meta_card_tag_rows WHERE tag_id IN (SELECT id FROM tag_rows "
        "WHERE name IN ",
        {name}, ")");
    m_db.write("UPDATE tag_rows SET name = ?, updated_at = ? WHERE name = ?", Table::TagRows,
               CardChanges::ofTags(carriers), [&](sql::Statement& s) {
                   s.bind(1, newName);
                   s.bind(2, time);
                   s.bind(3, name);
               });
}

void TagTables::updateTagRowUpdatedAt(const QString& name, const QDateTime& time) {
    // Cards do not show the times of their tags.
    m_db.write("UPDATE tag_rows SET updated_at = ? WHERE name = ?", Table::TagRows, CardChanges(),
               [&](sql::Statement& s) {
                   s.bind(1, time);
                   s.bind(2, name);
               });
}

void TagTables::batchCreateOrUpdateTagRow(const QList<TagRowValues>& rows) {
    // Returns before the lookup, so an empty list runs no SQL and announces nothing.
    if (rows.isEmpty()) {
        return;
    }
    // A new tag row with a new id names no card; one with a given id names the cards whose
    // links already point at that id.
    const CardChanges changes = CardChanges::ofTags(rows::listTexts(
        m_db.connection(), "SELECT meta_card_id FROM meta_card_tag_rows WHERE tag_id IN ",
        rows::givenIds(rows)));
    rows::insertAll(m_db, rows, "INSERT OR IGNORE", changes);
}

// ---- Tag links -------------------------------------------------------------------------------

QList<MetaCardTagRow> TagTables::listMetaCardTagsByTag(const QString& name) {
    // Newest link first.
    sql::StatementLease stmt(m_db.connection(),
                             "select * from meta_card_tag_rows where tag_id in (select id from "
                             "tag_rows where name = ?) order by created_at desc");
    stmt->bind(1, name);
    return readAll<MetaCardTagRow>(*stmt);
}

QList<TagCountRow> TagTables::listTagWithMetaCardCounts() {
    // Only tags with at least one link appear; a tag no card carries is absent, not counted as
    // zero.
    sql::StatementLease stmt(
        m_db.connection(),
        "select tag_id, count(tag_id) as count from meta_card_tag_rows group by tag_id");
    return readAll<TagCountRow>(*stmt);
}

void TagTables::deleteTagsOfMetaCard(const QString& id) {
    // Only the link table is announced; the tag rows themselves stay as they are.
    m_db.write("delete from meta_card_tag_rows where meta_card_id = ?", Table::MetaCardTagRows,
               CardChanges::ofTags({id}), [&](sql::Statement& s) { s.bind(1, id); });
}

void TagTables::batchCreateOrUpdateMetaCardTagRow(const QList<MetaCardTagRowValues>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    // The cards the rows name, and those whose rows of the same ids they replace.
    QStringList cards = rows::valuesOf(rows, &MetaCardTagRowValues::metaCardId);
    cards += rows::listTexts(m_db.connection(),
                             "SELECT meta_card_id FROM meta_card_tag_rows WHERE id IN ",
                             rows::givenIds(rows));
    rows::insertAll(m_db, rows, "INSERT OR REPLACE", CardChanges::ofTags(cards));
}

QList<MetaCardTagJoinRow> TagTables::listMetaCardTagRowsByCardIds(const QStringList& ids) {
    const ListParameter list(m_db.connection(), ids, 1);
    sql::Statement stmt = m_db.connection().prepare(
        "SELECT meta_card_tag_rows.id, meta_card_tag_rows.meta_card_id, "
        "meta_card_tag_rows.tag_id, meta_card_tag_rows.created_at, tag_rows.id, tag_rows.name, "
        "tag_rows.created_at, tag_rows.updated_at FROM meta_card_tag_rows INNER JOIN tag_rows "
        "ON tag_rows.id = meta_card_tag_rows.tag_id WHERE meta_card_tag_rows.meta_card_id IN (" +
        list.sql() + ")");
    list.bind(stmt);
    return readAll<MetaCardTagJoinRow>(stmt);
}

Subscription TagTables::watchListMetaCardTagRowsByCardIds(const QStringList& ids,
                                                          Sink<QList<MetaCardTagJoinRow>> sink) {
    // Both tables are watched because the join reads tag names, so a rename also runs it again.
    // ids is captured by value, so the caller's list may go.
    return m_db.watch<QList<MetaCardTagJoinRow>>(
        Table::MetaCardTagRows | Table::TagRows,
        [db = &m_db, ids] { return TagTables(*db).listMetaCardTagRowsByCardIds(ids); },
        std::move(sink));
}
