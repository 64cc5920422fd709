/*
 * Tests ProjectRepository against a new SQLite-backed MyDatabase file for each test, stored in a
 * temporary directory. Tests seed rows directly through ProjectTables and then check what the
 * repository reports. Project listings are read through the repository's watch callback. The
 * listener and metaCardsListener counters are checked so that they count only repository writes
 * that succeeded, not direct table writes.
 */
#include "model/Id.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/ProjectTables.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Joins each name and member count as "name:count", so one comparison checks both the order and
// the counts.
QStringList namesOf(const QList<Project>& projects) {
    QStringList names;
    for (const Project& project : projects) {
        names.append(project.name + ":" + QString::number(project.count));
    }
    return names;
}
}  // namespace

class ProjectRepositoryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;
    std::unique_ptr<ProjectRepository> m_repo;

    // The assertions rely on the callback being called during the watch call itself, because the
    // subscription ends when watch goes out of scope at return.
    QList<Project> listed() {
        QList<Project> projects;
        Subscription watch =
            m_repo->watchListProjectsWithCounts([&](QList<Project> p) { projects = p; });
        return projects;
    }
    // A project last saved `minutes` ago.
    void storedProject(const QString& id, const QString& name, int minutes) {
        // Both timestamps are set to now minus 60 * minutes seconds. For example, minutes = 2
        // gives 120 seconds ago, so a project stored with 1 minute is the newer one.
        const QDateTime when = QDateTime::currentDateTime().addSecs(-60 * minutes);
        ProjectTables(*m_db).createOrUpdateProjectRow(
            {.id = id, .name = name, .createdAt = when, .updatedAt = when});
    }

private slots:
    void init() {
        // A fresh file name from Id::newId keeps tests from seeing each other's rows, even though
        // they share one temporary directory.
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
        m_repo = std::make_unique<ProjectRepository>(*m_db);
    }
    void cleanup() {
        // The repository was built from *m_db, so it is released before the database.
        m_repo.reset();
        m_db.reset();
    }

    void membershipsAndCounts() {
        storedProject("p1", "One", 2);
        storedProject("p2", "Two", 1);
        // A fixed creation time set through the tables shows that the later repository writes of
        // c1 leave the existing row alone.
        const QDateTime firstAdded(QDate(2024, 1, 1), QTime(8, 0));
        ProjectTables(*m_db).batchCreateOrUpdateMetaCardProjectRow(
            {{.metaCardId = QString("c1"), .projectId = QString("p1"), .createdAt = firstAdded}});
        m_repo->batchCreateOrUpdateMetaCardProjectRow(
            {{.metaCardId = "c1", .projectId = "p1"}, {.metaCardId = "c2", .projectId = "p1"}});
        // Repeating c1 adds no row, so p1 still has two members.
        m_repo->batchCreateOrUpdateMetaCardProjectRow({{.metaCardId = "c1", .projectId = "p1"}});
        const QList<MetaCardProjectRow> rows = ProjectTables(*m_db).listMetaCardsByProjectId("p1");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().metaCardId, QStringLiteral("c1"));  // added first, kept as it was
        QCOMPARE(rows.last().createdAt, firstAdded);
        // Two (saved 1 minute ago) lists before One (2 minutes ago). One counts its two members c1
        // and c2.
        QCOMPARE(namesOf(listed()), (QStringList{"Two:0", "One:2"}));
        // Only the two repository writes above raise the counter; the direct table write does not.
        QCOMPARE(m_repo->listener.value(), 2);
        QCOMPARE(m_repo->metaCardsListener.value(), 2);  // one per repository write

        // Members are taken from the list given, in its order; a deleted card is not there.
        const QList<MetaCard> cards = {MetaCard{.id = "c2", .title = "B"},
                                       MetaCard{.id = "c3", .title = "C"}};
        const QList<MetaCard> members = m_repo->listMetaCardsByProjectId("p1", MetaCardMap(cards));
        QCOMPARE(members.size(), 1);
        QCOMPARE(members[0].id, QStringLiteral("c2"));

        // c1 now belongs to p1 and p2, and the delete removes both memberships.
        m_repo->batchCreateOrUpdateMetaCardProjectRow({{.metaCardId = "c1", .projectId = "p2"}});
        m_repo->deleteMetaCardFromProjects("c1");
        QVERIFY(m_repo->listProjectIdsOfMetaCard("c1").isEmpty());
        QCOMPARE(m_repo->listProjectIdsOfMetaCard("c2"), QStringList{"p1"});

        // Deleting the project also removes its membership rows, and retrieving it afterwards
        // throws StoreError.
        m_repo->deleteProject("p1");
        QVERIFY(ProjectTables(*m_db).listMetaCardsByProjectId("p1").isEmpty());
        QCOMPARE(namesOf(listed()), QStringList{"Two:0"});
        QVERIFY_THROWS_EXCEPTION(StoreError, m_repo->retrieveProjectById("p1"));
    }

    void renameKeepsItsPlaceSavingMovesIt() {
        storedProject("p1", "One", 2);
        storedProject("p2", "Two", 1);
        // Renaming leaves One's place after Two, so the rename evidently does not move the project
        // up in the listing.
        m_repo->updateProjectNameById("p1", "First");
        QCOMPARE(namesOf(listed()), (QStringList{"Two:0", "First:0"}));
        Project project = m_repo->retrieveProjectById("p1");
        project.addNewFolder("Folder", "");
        // Saving the whole project moves it ahead of Two, and the added folder shows as one tree
        // entry.
        m_repo->createOrUpdateProject(project);
        QCOMPARE(namesOf(listed()), (QStringList{"First:0", "Two:0"}));
        QCOMPARE(m_repo->retrieveProjectById("p1").tree.size(), 1);
        // The counter shows one raise for the rename and one for the save.
        QCOMPARE(m_repo->listener.value(), 2);
    }

    void namesAreUnique() {
        const Project one = Project::fromName("Same");
        m_repo->createOrUpdateProject(one);
        const Project two = Project::fromName("Same");
        // The check is made against the other project's id, so `one` does not count as a duplicate
        // of itself.
        QVERIFY(m_repo->hasDuplicatedProjectName(two));
        QVERIFY(!m_repo->hasDuplicatedProjectName(one));
        // The unique name index rejects the second project, and the listing still holds only one.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_repo->createOrUpdateProject(two));
        QCOMPARE(listed().size(), 1);
        QCOMPARE(m_repo->listener.value(), 1);  // raised only after a write that succeeded
        // A 513-character name is rejected with InvalidDataError.
        QVERIFY_THROWS_EXCEPTION(
            InvalidDataError, m_repo->createOrUpdateProject(Project::fromName(QString(513, u'n'))));
    }
};

QTEST_GUILESS_MAIN(ProjectRepositoryTest)
#include "tst_project_repository.moc"
