#pragma once

#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "project/MetaCardProject.h"
#include "project/Project.h"
#include "store/ChangeCounter.h"
#include "store/ProjectTables.h"
#include "store/Subscription.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MyDatabase;

// Projects (project_rows) and their member cards (meta_card_project_rows), with two change
// counters the project screens watch.
class ProjectRepository {
public:
    explicit ProjectRepository(MyDatabase& database) : m_database(database), m_tables(database) {}

    // Every project with its member count, most recently updated first; again after each
    // change of the project table.
    Subscription watchListProjectsWithCounts(std::function<void(QList<Project>)> sink);
    // Count 0; fails (StoreError) when no project has the id.
    Project retrieveProjectById(const QString& id);
    // Stores the project (updated time now), then raises `listener`. A name another project
    // has fails on the unique index.
    void createOrUpdateProject(const Project& project);
    // The name only (the project keeps its place in the list), then raises `listener`.
    void updateProjectNameById(const QString& projectId, const QString& newName);
    bool hasDuplicatedProjectName(const Project& project);
    // The memberships and the row in one transaction, then raises `listener`.
    void deleteProject(const QString& projectId);
    // The cards of `cards` that belong to the project, in the order of `cards`.
    QList<MetaCard> listMetaCardsByProjectId(const QString& projectId, const MetaCardMap& cards);
    QStringList listProjectIdsOfMetaCard(const QString& metaCardId);
    // Adds memberships (a card already in the project stays as it was), then raises both
    // counters.
    void batchCreateOrUpdateMetaCardProjectRow(const QList<MetaCardProject>& memberships);
    void deleteMetaCardOfProject(const QString& projectId, const QString& metaCardId);
    // Removes the card from every project it belongs to, then raises both counters.
    void deleteMetaCardFromProjects(const QString& metaCardId);

    ChangeCounter listener;           // any change of projects or memberships
    ChangeCounter metaCardsListener;  // changes of memberships

private:
    MyDatabase& m_database;
    ProjectTables m_tables;
};
