/*
 * Keeps the projects tab's list. It reads every project with its card count from the repository,
 * puts the pinned ids from the configuration store first, and gives the view one map per project.
 * Three sources ask for a re-read: the repository's change counter, the configuration counter and
 * the home page's card-collection signal. All three go through a zero-interval single-shot timer,
 * so several changes in one event-loop turn cause one read. Create, rename, delete and pin write
 * to the store, report refusals through user messages and then refresh at once; a StoreError
 * leaves an empty list or a message.
 */
#include "project/ProjectsController.h"

#include "browse/HomeController.h"
#include "shell/Messages.h"
#include "shell/Router.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/ConfigService.h"
#include "store/ProjectRepository.h"
#include "store/StoreError.h"

#include <QSet>

namespace {

// Both are keys for Messages::t; the duplicate one has an @project placeholder that is filled with
// the name the user typed.
const char* const kEmptyName = "Project name cant be empty";
const char* const kDuplicatedName = "Project @project already created";

// The watched list's first value: every project with its count, most recently updated first.
QList<Project> readProjects(ProjectRepository& repository) {
    QList<Project> projects;
    // The result is whatever the callback has delivered by the time this call returns; `once`
    // lives only until the function ends.
    Subscription once = repository.watchListProjectsWithCounts(
        [&projects](QList<Project> listed) { projects = std::move(listed); });
    return projects;
}

}  // namespace

ProjectsController::ProjectsController(QObject* parent) : QObject(parent) {
    m_newProjectName.setParent(this);
    m_renameText.setParent(this);
    // Every start() during one turn restarts the same pending timeout, so a burst of change
    // signals ends in a single refresh on the next turn.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ProjectsController::refresh);
    if (ProjectRepository* repo = repository()) {
        // A change the repository reports only restarts the timer; the read waits for the next
        // turn.
        connect(&repo->listener, &ChangeCounter::valueChanged, &m_refreshTimer,
                qOverload<>(&QTimer::start));
    }
    // Pins are read at once so isPinned is current, while re-ordering the list waits for the
    // timer.
    connect(&ConfigService::watch(), &ChangeCounter::valueChanged, this, [this] {
        loadPins();
        m_refreshTimer.start();
    });
    auto& registry = ServiceRegistry::instance();
    // Card counts depend on the card collection; without a registered home controller, collection
    // changes do not trigger a refresh.
    if (registry.has<HomeController>()) {
        connect(registry.find<HomeController>().get(), &HomeController::metaCardsChanged,
                &m_refreshTimer, qOverload<>(&QTimer::start));
    }
    // Pins must be loaded before the first refresh, because refresh orders the list by
    // m_pinnedIds.
    loadPins();
    refresh();
}

ProjectsController::~ProjectsController() = default;

ProjectRepository* ProjectsController::repository() const {
    auto& registry = ServiceRegistry::instance();
    return registry.has<ProjectRepository>() ? registry.find<ProjectRepository>().get() : nullptr;
}

// Two passes: each pinned id, in order, picks its project by linear search, then the unpicked
// projects follow in input order. Example: projects [A,B,C], pins [C,X,C]: C is taken, X matches
// nothing, the repeated C is skipped, so the result is [C,A,B].
QList<Project> ProjectsController::pinnedFirst(const QList<Project>& projects,
                                               const QStringList& pinnedIds) {
    QList<Project> ordered;
    ordered.reserve(projects.size());
    QSet<QString> taken;
    for (const QString& id : pinnedIds) {
        if (taken.contains(id)) {
            continue;
        }
        for (const Project& project : projects) {
            if (project.id == id) {
                ordered.append(project);
                taken.insert(id);
                break;
            }
        }
    }
    for (const Project& project : projects) {
        if (!taken.contains(project.id)) {
            ordered.append(project);
        }
    }
    return ordered;
}

QList<Project> ProjectsController::listOrdered(ProjectRepository& repository) {
    // Reads the pins straight from ConfigService rather than a controller's cached list, so it
    // needs no instance; a StoreError from either read reaches the caller.
    return pinnedFirst(readProjects(repository), ConfigService::pinnedProjects());
}

void ProjectsController::loadPins() {
    try {
        m_pinnedIds = ConfigService::pinnedProjects();
    } catch (const StoreError& error) {
        qWarning("Pinned projects could not be read: %s", error.what());
        // With unreadable pins the list falls back to the repository's order.
        m_pinnedIds.clear();
    }
}

void ProjectsController::refresh() {
    // Drops a pending tick, since this call already does the work; a direct refresh would
    // otherwise be repeated on the next turn.
    m_refreshTimer.stop();
    ProjectRepository* repo = repository();
    if (!repo) {
        // Without a repository nothing changes and projectsChanged is not emitted.
        return;
    }
    try {
        m_projects = pinnedFirst(readProjects(*repo), m_pinnedIds);
    } catch (const StoreError& error) {
        // An unreadable database file: the tab stays empty, as the home page does.
        qWarning("Projects could not be read: %s", error.what());
        m_projects.clear();
    }
    // Emitted even when the list is unchanged or was emptied by an error; all three list
    // properties share this signal.
    emit projectsChanged();
}

QVariantList ProjectsController::projectsForView() const {
    QVariantList list;
    list.reserve(m_projects.size());
    for (const Project& project : m_projects) {
        list.append(QVariantMap{{QStringLiteral("id"), project.id},
                                {QStringLiteral("name"), project.name},
                                {QStringLiteral("count"), project.count},
                                {QStringLiteral("pinned"), m_pinnedIds.contains(project.id)}});
    }
    return list;
}

QString ProjectsController::createProjectNamed(const QString& typed) {
    // The blank check comes before the repository check, so a blank name shows an error even
    // without a repository, while a real name with no repository returns "" silently.
    if (typed.trimmed().isEmpty()) {
        UserMessages::instance()->showError(Messages::t(kEmptyName));
        return {};
    }
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<ProjectRepository>()) {
        return {};
    }
    ProjectRepository& repo = *registry.find<ProjectRepository>();
    // The id comes from Project::fromName before any write, so it can be returned after
    // createOrUpdateProject.
    const Project project = Project::fromName(typed);
    try {
        if (repo.hasDuplicatedProjectName(project)) {
            UserMessages::instance()->showInfo(
                Messages::t(QString::fromLatin1(kDuplicatedName), {{"project", typed}}));
            return {};
        }
        repo.createOrUpdateProject(project);
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
        return {};
    }
    return project.id;
}

bool ProjectsController::createProject() {
    const QString typed = m_newProjectName.text();
    // Whitespace-only text stays in the field; any other text is cleared before the create is
    // tried, so a refused duplicate is cleared as well.
    if (!typed.trimmed().isEmpty()) {
        m_newProjectName.clear();
    }
    const bool created = !createProjectNamed(typed).isEmpty();
    if (created) {
        // Refreshes directly so the new project is listed when this returns, not a turn later.
        refresh();
    }
    return created;
}

void ProjectsController::startRename(const QString& id) {
    // An unknown id leaves the rename field with its previous text.
    for (const Project& project : std::as_const(m_projects)) {
        if (project.id == id) {
            m_renameText.setText(project.name);
            return;
        }
    }
}

bool ProjectsController::updateProjectNameById(const QString& id) {
    const QString name = m_renameText.text().trimmed();
    if (name.isEmpty()) {
        UserMessages::instance()->showError(Messages::t(kEmptyName));
        return false;
    }
    // Cleared before the repository and duplicate checks, so the field is empty even when the
    // rename is then refused.
    m_renameText.clear();
    ProjectRepository* repo = repository();
    if (!repo) {
        return false;
    }
    try {
        Project renamed{.id = id, .name = name};
        // The store refuses a name another project has; say so instead of closing silently.
        if (repo->hasDuplicatedProjectName(renamed)) {
            UserMessages::instance()->showInfo(
                Messages::t(QString::fromLatin1(kDuplicatedName), {{"project", name}}));
            return false;
        }
        repo->updateProjectNameById(id, name);
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
        return false;
    }
    refresh();
    return true;
}

void ProjectsController::deleteProjectById(const QString& id) {
    // Without a repository nothing is deleted; the list is refreshed in every case, including
    // after a store error.
    if (ProjectRepository* repo = repository()) {
        try {
            repo->deleteProject(id);
        } catch (const StoreError& error) {
            UserMessages::instance()->showError(error.message());
        }
    }
    refresh();
}

void ProjectsController::togglePin(const QString& id) {
    try {
        // Chooses by the cached pins, which lag the stored list if the configuration changed since
        // the last loadPins.
        if (m_pinnedIds.contains(id)) {
            ConfigService::unpinProject(id);
        } else {
            ConfigService::pinProject(id);
        }
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
        return;
    }
    // The configuration counter brings the list along; read the pins now for the caller.
    loadPins();
    // A direct refresh, so the list shows the new pin order when this returns.
    refresh();
}

bool ProjectsController::openProject(const QString& id) {
    // The project's id is the route argument; the router's answer is returned unchanged.
    return Router::instance()->toNamed(QStringLiteral("/cards_of_project"), id);
}
