#pragma once

#include "editor/TextEditorController.h"
#include "project/Project.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class ProjectRepository;

// The projects tab: every project with its number of cards, pinned ones first (in pin order),
// then the others, most recently updated first; creating, renaming, pinning, deleting and
// opening them. Lives as long as the home layout. The list follows the store: project rows,
// memberships, pins and the collection of all cards (card counts).
class ProjectsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // {id, name, count, pinned} per project, in the order shown.
    Q_PROPERTY(QVariantList projects READ projectsForView NOTIFY projectsChanged)
    Q_PROPERTY(int count READ count NOTIFY projectsChanged)
    Q_PROPERTY(QStringList pinnedProjectIds READ pinnedProjectIds NOTIFY projectsChanged)
    // The "New project" dialog's field and the rename dialog's field.
    Q_PROPERTY(TextEditorController* newProjectName READ newProjectName CONSTANT)
    Q_PROPERTY(TextEditorController* renameText READ renameText CONSTANT)

public:
    explicit ProjectsController(QObject* parent = nullptr);
    ~ProjectsController() override;

    // The projects of the store in the order the tab lists them: those of `pinnedIds` first, in
    // that order (ids of projects that no longer exist skipped), then the others in `projects`'
    // order.
    static QList<Project> pinnedFirst(const QList<Project>& projects, const QStringList& pinnedIds);
    // Makes a project of the typed name (trimmed): an empty name is refused with an error, a
    // name another project has with an info message. Gives the new project's id, or "".
    static QString createProjectNamed(const QString& typed);
    // The same, read now from the store and the pins.
    static QList<Project> listOrdered(ProjectRepository& repository);

    const QList<Project>& projects() const { return m_projects; }
    QVariantList projectsForView() const;
    int count() const { return int(m_projects.size()); }
    const QStringList& pinnedProjectIds() const { return m_pinnedIds; }
    TextEditorController* newProjectName() { return &m_newProjectName; }
    TextEditorController* renameText() { return &m_renameText; }

    Q_INVOKABLE void refresh();
    // Creates a project named as the "New project" field says (trimmed). An empty name is
    // refused with an error, a name another project has with an info message; the field is
    // cleared either way. True when the project was made.
    Q_INVOKABLE bool createProject();
    // Fills the rename field with the project's name.
    Q_INVOKABLE void startRename(const QString& id);
    // Renames the project to the rename field's text (trimmed). An empty name, or one another
    // project has, is refused with a message and the name stays. True when renamed.
    Q_INVOKABLE bool updateProjectNameById(const QString& id);
    // Deletes the project and its memberships; the cards stay.
    Q_INVOKABLE void deleteProjectById(const QString& id);
    // Pins an unpinned project (at the front), unpins a pinned one.
    Q_INVOKABLE void togglePin(const QString& id);
    Q_INVOKABLE bool isPinned(const QString& id) const { return m_pinnedIds.contains(id); }
    // The project's folder screen.
    Q_INVOKABLE bool openProject(const QString& id);

signals:
    void projectsChanged();

private:
    void loadPins();
    ProjectRepository* repository() const;

    QList<Project> m_projects;
    QStringList m_pinnedIds;
    TextEditorController m_newProjectName;
    TextEditorController m_renameText;
    QTimer m_refreshTimer;  // joins the reactions of one change into one read
};
