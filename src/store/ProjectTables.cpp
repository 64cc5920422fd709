/*
 * SQL for project_rows and meta_card_project_rows over the connection of a MyDatabase. Reads lease
 * a statement, bind its parameters, and map the result with readAll or readAtMostOne. Writes go
 * through MyDatabase::write or the rows:: helpers, naming the table they touch so that watches on
 * it run again. Named parameters in the SQL are bound by position, 1 then 2, in the order they
 * appear in the text, so reordering a clause means renumbering the binds.
 */
#include "store/ProjectTables.h"

#include "store/TableAccess.h"

using rows::readAll;
using rows::readAtMostOne;

// ---- Projects --------------------------------------------------------------------------------

ProjectRow ProjectTables::retrieveProjectsById(const QString& id) {
    sql::StatementLease stmt(m_db.connection(), "SELECT * FROM project_rows WHERE id = ?");
    stmt->bind(1, id);
    std::optional<ProjectRow> row = readAtMostOne<ProjectRow>(*stmt);
    // No matching row raises StoreError carrying the id, so callers never get a default row.
    if (!row) {
        throw StoreError(QStringLiteral("No project with id ") + id);
    }
    return *row;
}

QList<ProjectRow> ProjectTables::listProjectRows() {
    sql::StatementLease stmt(m_db.connection(),
                             "SELECT * FROM project_rows order by updated_at desc");
    return readAll<ProjectRow>(*stmt);
}

Subscription ProjectTables::watchListProjectRows(Sink<QList<ProjectRow>> sink) {
    // Each run builds a new view from the captured database pointer, so the watch does not depend
    // on this ProjectTables staying alive.
    return m_db.watch<QList<ProjectRow>>(
        Table::ProjectRows, [db = &m_db] { return ProjectTables(*db).listProjectRows(); },
        std::move(sink));
}

bool ProjectTables::hasDuplicatedProjectName(const QString& projectName,
                                             const QString& excludeProjectId) {
    sql::StatementLease stmt(m_db.connection(),
                             "select exists (select 1 from project_rows where name = :projectName "
                             "and id != :excludeProjectId limit 1)");
    stmt->bind(1, projectName);
    stmt->bind(2, excludeProjectId);
    // An EXISTS select always yields one row holding 0 or 1. If "Work" belongs to project "a",
    // checking name "Work" with id "a" excludes that row and gives false; with id "b" it gives
    // true.
    return stmt->step() && stmt->int64(0) != 0;
}

void ProjectTables::createOrUpdateProjectRow(const ProjectRowValues& values) {
    rows::upsert(m_db, values);
}

void ProjectTables::updateProjectNameById(const QString& newName, const QString& projectId) {
    // The write announces only ProjectRows, with no card changes.
    m_db.write("update project_rows set \"name\" = :newName where id = :projectId",
               Table::ProjectRows, [&](sql::Statement& s) {
                   s.bind(1, newName);
                   s.bind(2, projectId);
               });
}

void ProjectTables::deleteProjectById(const QString& projectId) {
    m_db.write("delete from project_rows where id = :projectId", Table::ProjectRows,
               [&](sql::Statement& s) { s.bind(1, projectId); });
}

void ProjectTables::deleteProjectWithMetaCards(const QString& projectId) {
    // Memberships go first, then the project row. A failure in either rolls both back, and both
    // tables are announced together when the transaction ends.
    m_db.transaction([&] {
        deleteAllMetaCardsOfProject(projectId);
        deleteProjectById(projectId);
    });
}

// ---- Memberships -----------------------------------------------------------------------------

QList<MetaCardProjectRow> ProjectTables::listMetaCardsByProjectId(const QString& projectId) {
    sql::StatementLease stmt(m_db.connection(),
                             "select * from meta_card_project_rows where project_id = :projectId "
                             "order by created_at desc");
    stmt->bind(1, projectId);
    return readAll<MetaCardProjectRow>(*stmt);
}

QList<ProjectCountRow> ProjectTables::listProjectsWithMetaCardCounts() {
    // Projects without memberships produce no row here.
    sql::StatementLease stmt(m_db.connection(),
                             "select project_id, count(project_id) as count from "
                             "meta_card_project_rows group by project_id");
    return readAll<ProjectCountRow>(*stmt);
}

QStringList ProjectTables::listProjectIdsOfMetaCard(const QString& metaCardId) {
    sql::StatementLease stmt(
        m_db.connection(),
        "select project_id from meta_card_project_rows where meta_card_id = :metaCardId");
    stmt->bind(1, metaCardId);
    QStringList ids;
    // Each row carries one project id; a card in no project gives an empty list.
    while (stmt->step()) {
        ids.append(stmt->text(0));
    }
    return ids;
}

void ProjectTables::batchCreateOrUpdateMetaCardProjectRow(
    const QList<MetaCardProjectRowValues>& rows) {
    // With INSERT OR IGNORE, a row that conflicts with a unique constraint is skipped, and the
    // existing row stays as it was.
    rows::insertAll(m_db, rows, "INSERT OR IGNORE");
}

void ProjectTables::deleteAllMetaCardsOfProject(const QString& projectId) {
    // On its own this is a single write without a transaction; deleteProjectWithMetaCards wraps it
    // in one.
    m_db.write("delete from meta_card_project_rows where project_id = :projectId",
               Table::MetaCardProjectRows, [&](sql::Statement& s) { s.bind(1, projectId); });
}

void ProjectTables::deleteMetaCardOfProject(const QString& projectId, const QString& metaCardId) {
    m_db.write(
        "delete from meta_card_project_rows where project_id = :projectId and meta_card_id "
        "= :metaCardId",
        Table::MetaCardProjectRows, [&](sql::Statement& s) {
            s.bind(1, projectId);
            s.bind(2, metaCardId);
        });
}
