#pragma once

#include "store/MyDatabase.h"
#include "store/QueryRows.h"
#include "store/Rows.h"

#include <QList>
#include <QString>
#include <QStringList>

// The SQL of projects and their member cards: project_rows and meta_card_project_rows. A view
// on a database: cheap to make, holds nothing of its own.
class ProjectTables {
public:
    explicit ProjectTables(MyDatabase& database) : m_db(database) {}

    template <class T>
    using Sink = MyDatabase::Sink<T>;

    // ---- Projects
    ProjectRow retrieveProjectsById(const QString& id);  // fails when there is none
    QList<ProjectRow> listProjectRows();
    Subscription watchListProjectRows(Sink<QList<ProjectRow>> sink);
    bool hasDuplicatedProjectName(const QString& projectName, const QString& excludeProjectId);
    void createOrUpdateProjectRow(const ProjectRowValues& values);
    void updateProjectNameById(const QString& newName, const QString& projectId);
    void deleteProjectById(const QString& projectId);
    // The memberships of the project, then its row, in one transaction.
    void deleteProjectWithMetaCards(const QString& projectId);

    // ---- Memberships
    QList<MetaCardProjectRow> listMetaCardsByProjectId(const QString& projectId);
    QList<ProjectCountRow> listProjectsWithMetaCardCounts();
    QStringList listProjectIdsOfMetaCard(const QString& metaCardId);
    void batchCreateOrUpdateMetaCardProjectRow(
        const QList<MetaCardProjectRowValues>& rows);  // OR IGNORE
    void deleteAllMetaCardsOfProject(const QString& projectId);
    void deleteMetaCardOfProject(const QString& projectId, const QString& metaCardId);

private:
    MyDatabase& m_db;
};
