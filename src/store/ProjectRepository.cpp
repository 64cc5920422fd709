/*
 * Turns project and membership rows from ProjectTables into model Projects and MetaCards, and
 * stores model changes back through the row forms. Reads go straight to the tables. Each write
 * goes through ProjectTables, which announces the written table to the database's watches, and
 * then steps `listener`. Membership writes also step `metaCardsListener`. Counters are stepped
 * only after the write returns, so a write that throws steps neither. The project list watch
 * re-runs only when project_rows changes, and reads the member counts afresh on each run.
 */
#include "store/ProjectRepository.h"

#include "shell/Logger.h"
#include "store/MyDatabase.h"
#include "store/RowForms.h"

#include <QHash>

#include <algorithm>
#include <vector>

Subscription ProjectRepository::watchListProjectsWithCounts(
    std::function<void(QList<Project>)> sink) {
    // The lambda keeps this pointer so that each run can build a ProjectTables on the same
    // database and read the counts through it.
    MyDatabase* database = &m_database;
    return m_tables.watchListProjectRows(
        [database, sink = std::move(sink)](QList<ProjectRow> rows) {
            // Only projects with at least one membership get an entry, because the count query
            // groups the membership rows.
            QHash<QString, qint64> counts;
            for (const ProjectCountRow& count :
                 ProjectTables(*database).listProjectsWithMetaCardCounts()) {
                counts.insert(count.projectId, count.count);
            }
            QList<Project> projects;
            projects.reserve(rows.size());
            for (const ProjectRow& row : rows) {
                // A project missing from `counts` gets 0 from the default of `value`.
                projects.append(projectFromRow(row, counts.value(row.id, 0)));
            }
            sink(std::move(projects));
        });
}

Project ProjectRepository::retrieveProjectById(const QString& id) {
    return projectFromRow(m_tables.retrieveProjectsById(id), 0);
}

void ProjectRepository::createOrUpdateProject(const Project& project) {
    // The log line is built inside a lambda handed to the logger.
    logger.info([&] { return QStringLiteral("createOrUpdateMetaCard ") + project.toString(); });
    m_tables.createOrUpdateProjectRow(toProjectRow(project));
    listener.increment();
}

void ProjectRepository::updateProjectNameById(const QString& projectId, const QString& newName) {
    m_tables.updateProjectNameById(newName, projectId);
    listener.increment();
}

bool ProjectRepository::hasDuplicatedProjectName(const Project& project) {
    return m_tables.hasDuplicatedProjectName(project.name, project.id);
}

void ProjectRepository::deleteProject(const QString& projectId) {
    m_tables.deleteProjectWithMetaCards(projectId);
    listener.increment();
}

QList<MetaCard> ProjectRepository::listMetaCardsByProjectId(const QString& projectId,
                                                            const MetaCardMap& cards) {
    // Each member is looked up by id: a project of a few cards among 100k costs its own size,
    // not a pass over every card.
    std::vector<qsizetype> positions;
    for (const MetaCardProjectRow& row : m_tables.listMetaCardsByProjectId(projectId)) {
        // Memberships whose card is not in `cards` (indexOf below 0) are dropped.
        if (const qsizetype at = cards.indexOf(row.metaCardId); at >= 0) {
            positions.push_back(at);
        }
    }
    // Sorting the positions gives the order of `cards`, not the created_at order of the query.
    // Unique then drops repeats: positions 7, 2, 7 become 2, 7, 7 and then 2, 7.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<MetaCard> out;
    out.reserve(qsizetype(positions.size()));
    for (const qsizetype at : positions) {
        out.append(cards.cards()[at]);
    }
    return out;
}

QStringList ProjectRepository::listProjectIdsOfMetaCard(const QString& metaCardId) {
    return m_tables.listProjectIdsOfMetaCard(metaCardId);
}

void ProjectRepository::batchCreateOrUpdateMetaCardProjectRow(
    const QList<MetaCardProject>& memberships) {
    QList<MetaCardProjectRowValues> rows;
    rows.reserve(memberships.size());
    for (const MetaCardProject& membership : memberships) {
        rows.append(toMetaCardProjectRow(membership));
    }
    m_tables.batchCreateOrUpdateMetaCardProjectRow(rows);
    listener.increment();
    metaCardsListener.increment();
}

void ProjectRepository::deleteMetaCardOfProject(const QString& projectId,
                                                const QString& metaCardId) {
    m_tables.deleteMetaCardOfProject(projectId, metaCardId);
    listener.increment();
    metaCardsListener.increment();
}

void ProjectRepository::deleteMetaCardFromProjects(const QString& metaCardId) {
    // Each delete is its own write, announced on its own unless the caller has a transaction open.
    // The counters step once, after all the deletes.
    for (const QString& projectId : m_tables.listProjectIdsOfMetaCard(metaCardId)) {
        m_tables.deleteMetaCardOfProject(projectId, metaCardId);
    }
    listener.increment();
    metaCardsListener.increment();
}
