/*
 * Serves the QML side of adding cards to projects as one app-wide object. It asks QML to open the
 * chooser dialog and lists the projects for it. It writes the chosen links in one database
 * transaction, then refreshes that project's folder screen if one is registered. Folder screens
 * register and unregister themselves by project id so the refresh can reach them. It also renders
 * a project's name as HTML from the markup compiler's runs.
 */
#include "project/ProjectViewModel.h"

#include "markup/TextCompiler.h"
#include "project/CardsOfProjectController.h"
#include "project/ProjectsController.h"
#include "shell/Messages.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/StoreError.h"

#include <QQmlEngine>
#include <QSet>

namespace {

// Null when no ProjectRepository is registered; each caller then returns without doing anything,
// and dialogEntries returns an empty list.
ProjectRepository* repository() {
    auto& registry = ServiceRegistry::instance();
    return registry.has<ProjectRepository>() ? registry.find<ProjectRepository>().get() : nullptr;
}

}  // namespace

ProjectViewModel* ProjectViewModel::instance() {
    // Created on the first call and never deleted; every caller gets the same object.
    static ProjectViewModel* model = new ProjectViewModel;
    return model;
}

ProjectViewModel* ProjectViewModel::create(QQmlEngine*, QJSEngine*) {
    // Marks the shared instance as owned by C++, so the QML engine does not delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void ProjectViewModel::addCardsToProjectDialog(const QStringList& cardIds) {
    // An empty selection opens no dialog.
    if (cardIds.isEmpty()) {
        return;
    }
    emit dialogRequested(cardIds);
}

QVariantList ProjectViewModel::dialogEntries(const QStringList& cardIds) const {
    ProjectRepository* repo = repository();
    if (!repo) {
        return {};
    }
    QVariantList entries;
    try {
        QSet<QString> holding;
        // Projects already holding the card are disabled only when a single card is chosen. With
        // several cards, every project is enabled.
        if (cardIds.size() == 1) {
            const QStringList ids = repo->listProjectIdsOfMetaCard(cardIds.first());
            holding = QSet<QString>(ids.begin(), ids.end());
        }
        for (const Project& project : ProjectsController::listOrdered(*repo)) {
            entries.append(QVariantMap{{QStringLiteral("id"), project.id},
                                       {QStringLiteral("name"), project.name},
                                       {QStringLiteral("enabled"), !holding.contains(project.id)}});
        }
    } catch (const StoreError& error) {
        // Entries are appended only after every repository read has returned, so a read error
        // gives an empty list along with the warning.
        qWarning("Projects could not be read: %s", error.what());
    }
    return entries;
}

void ProjectViewModel::addCardsToProject(const QString& projectId, const QStringList& cardIds) {
    ProjectRepository* repo = repository();
    if (!repo || projectId.isEmpty() || cardIds.isEmpty()) {
        return;
    }
    // One link per card id, with usedAt left empty.
    QList<MetaCardProject> links;
    links.reserve(cardIds.size());
    for (const QString& cardId : cardIds) {
        links.append(MetaCardProject{.metaCardId = cardId, .projectId = projectId});
    }
    UserMessages::instance()->showInfo(Messages::t("Add successfully"));
    try {
        // One transaction for all the links: a list of thousands of cards writes at once.
        MyDatabase::instance().transaction(
            [&] { repo->batchCreateOrUpdateMetaCardProjectRow(links); });
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
        return;
    }
    // After a successful write, the project's folder screen, if one is registered, reloads so the
    // new cards appear in its tree.
    if (CardsOfProjectController* screen = m_folderScreens.value(projectId)) {
        screen->refreshProjectWithCards();
    }
}

QString ProjectViewModel::createProject(const QString& name) {
    return ProjectsController::createProjectNamed(name);
}

QString ProjectViewModel::styledName(const QString& name, const QColor& accent) const {
    QString html;
    for (const RichRun& run : TextCompiler(name).buildRichText().runs) {
        // Substitute runs are dropped unless their text is a bullet, which is kept as ordinary
        // text.
        if (run.kind == RichRun::Kind::Substitute && run.text != QStringLiteral("•")) {
            continue;  // a hidden mark
        }
        QString piece = run.text.toHtmlEscaped();
        // Escaping comes before any wrapping, so characters from the name show as text and are not
        // read as tags.
        if (piece.isEmpty()) {
            continue;
        }
        // The wrapping order puts the color innermost, italic around it and bold outermost.
        if (run.style.accent) {
            piece = QStringLiteral("<font color=\"%1\">%2</font>").arg(accent.name(), piece);
        }
        if (run.style.italic) {
            piece = QStringLiteral("<i>") + piece + QStringLiteral("</i>");
        }
        if (run.style.bold) {
            piece = QStringLiteral("<b>") + piece + QStringLiteral("</b>");
        }
        html += piece;
    }
    return html;
}

void ProjectViewModel::registerFolderScreen(const QString& projectId,
                                            CardsOfProjectController* controller) {
    // Registering a second screen for the same project replaces the first.
    m_folderScreens.insert(projectId, controller);
}

void ProjectViewModel::unregisterFolderScreen(const QString& projectId,
                                              CardsOfProjectController* controller) {
    // The entry is removed only if it still points at this controller. An older screen closing
    // after a newer one has registered therefore does not drop the newer one.
    if (m_folderScreens.value(projectId) == controller) {
        m_folderScreens.remove(projectId);
    }
}
