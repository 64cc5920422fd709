/*
 * Backs the folder screen of one project. It reads the project and its cards through the
 * ProjectRepository found in the ServiceRegistry, keys the cards by id, brings the project's
 * folder tree in line with them and hands the tree and the cards to the row model. Each edit
 * (reorder, drop, expansion, or adding, editing, removing or moving) changes the Project and then
 * goes through refreshProject, which marks the screen modified, saves at once and shows the tree
 * again. Edits return early while no project has been read. Row indices taken by the drag calls
 * refer to the layout last shown, so showTree has to follow every change of the tree.
 */
#include "project/CardsOfProjectController.h"

#include "app/Navigation.h"
#include "browse/HomeController.h"
#include "model/GlobalState.h"
#include "project/DragAutoScroll.h"
#include "project/ProjectViewModel.h"
#include "shell/Logger.h"
#include "shell/Messages.h"
#include "shell/ServiceRegistry.h"
#include "shell/UserMessages.h"
#include "store/ProjectRepository.h"
#include "store/StoreError.h"

#include <QClipboard>
#include <QGuiApplication>

CardsOfProjectController::CardsOfProjectController(QString projectId, QObject* parent)
    : QObject(parent), m_projectId(std::move(projectId)) {
    m_rows.setParent(this);
    auto& registry = ServiceRegistry::instance();
    if (registry.has<HomeController>()) {
        // The project's cards follow the collection; the project itself is not read again.
        connect(registry.find<HomeController>().get(), &HomeController::metaCardsChanged, this,
                [this] {
                    // Before a project has been read, or after a read failed, there is no tree to
                    // file cards into, so changes to the collection are ignored.
                    if (!m_project) {
                        return;
                    }
                    loadCards();
                    showTree();
                    emit projectChanged();
                });
    }
    // The destructor unregisters with the same id, so m_projectId must not change in between.
    ProjectViewModel::instance()->registerFolderScreen(m_projectId, this);
    // Reads at once, so found, projectName and rows already hold values when the screen first
    // binds to them.
    refreshProjectWithCards();
}

CardsOfProjectController::~CardsOfProjectController() {
    ProjectViewModel::instance()->unregisterFolderScreen(m_projectId, this);
    // Only refreshProject sets m_modified, so deleting a card from the project does not run the
    // close action by itself.
    if (m_modified) {
        logger.info(QStringLiteral("Project has modified, try to sync if possible"));
        if (m_closeAfterChange) {
            m_closeAfterChange();
        }
    }
}

ProjectRepository* CardsOfProjectController::repository() const {
    auto& registry = ServiceRegistry::instance();
    // Null when no repository is registered, and every caller then does nothing.
    return registry.has<ProjectRepository>() ? registry.find<ProjectRepository>().get() : nullptr;
}

void CardsOfProjectController::refreshProjectWithCards() {
    ProjectRepository* repo = repository();
    if (!repo) {
        return;
    }
    try {
        m_project = repo->retrieveProjectById(m_projectId);
    } catch (const StoreError& error) {
        qWarning("Project %s could not be read: %s", qPrintable(m_projectId), error.what());
        m_project.reset();
        m_cardsById.clear();
        m_rows.show({}, {});
        emit projectChanged();
        return;
    }
    loadCards();
    showTree();
    emit projectChanged();
}

void CardsOfProjectController::loadCards() {
    ProjectRepository* repo = repository();
    if (!repo || !m_project) {
        return;
    }
    QList<MetaCard> cards;
    // A failed read leaves cards empty, and the tree is still synced, against an empty id list.
    try {
        cards = repo->listMetaCardsByProjectId(m_projectId, GlobalState::metaCardsMap());
    } catch (const StoreError& error) {
        qWarning("Cards of project %s could not be read: %s", qPrintable(m_projectId),
                 error.what());
    }
    QStringList ids;
    ids.reserve(cards.size());
    m_cardsById.clear();
    m_cardsById.reserve(cards.size());
    // ids keeps the order the repository returned. A duplicate id appears twice in ids, but the
    // hash keeps only the last card with that id.
    for (MetaCard& card : cards) {
        ids.append(card.id);
        m_cardsById.insert(card.id, std::move(card));
    }
    // The folder of new cards is known by its title in the language shown now.
    TreeNode::setNewAddedTitle(Messages::t("New added"));
    // The tree is brought in line here, before showTree builds rows from it.
    m_project->syncTreeWithCards(ids);
}

void CardsOfProjectController::showTree() {
    m_rows.show(m_project ? m_project->tree : QList<TreeNode>{}, m_cardsById);
}

void CardsOfProjectController::save() {
    ProjectRepository* repo = repository();
    if (!repo || !m_project) {
        return;
    }
    // A failed save is only shown to the user; the in-memory project keeps the change, and the
    // screen goes on showing it.
    try {
        repo->createOrUpdateProject(*m_project);
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
    }
}

void CardsOfProjectController::refreshProject() {
    // modifiedChanged fires only on the first change; later changes just save and show again.
    if (!m_modified) {
        m_modified = true;
        emit modifiedChanged();
    }
    save();
    showTree();
}

void CardsOfProjectController::onFolderReorder(int oldIndex, int newIndex) {
    if (!m_project) {
        return;
    }
    m_project->onFolderReorder(oldIndex, newIndex);
    refreshProject();
}

void CardsOfProjectController::onCardReorder(int oldItemIndex, int oldListIndex, int newItemIndex,
                                             int newListIndex) {
    if (!m_project) {
        return;
    }
    m_project->onCardReorder(oldItemIndex, oldListIndex, newItemIndex, newListIndex);
    refreshProject();
}

void CardsOfProjectController::setFolderExpansion(const QString& folderId, bool expanded) {
    if (!m_project) {
        return;
    }
    m_project->setFolderExpansion(folderId, expanded);
    // The rows of the folder appear or go: the list is shown again too.
    refreshProject();
}

QVariantMap CardsOfProjectController::dropTarget(int sourceRow, int hoverRow,
                                                 bool upperHalf) const {
    const FolderTreeLayout& layout = m_rows.layout();
    // A source row outside the last shown layout gives valid false and indicatorRow -1.
    if (sourceRow < 0 || sourceRow >= layout.rows().size()) {
        return {{QStringLiteral("valid"), false}, {QStringLiteral("indicatorRow"), -1}};
    }
    if (layout.rows()[sourceRow].kind == FolderTreeLayout::RowKind::Folder) {
        const auto drop = layout.dropFolder(sourceRow, hoverRow, upperHalf);
        return {{QStringLiteral("valid"), drop.valid},
                {QStringLiteral("indicatorRow"), int(drop.indicatorRow)}};
    }
    const auto drop = layout.dropCard(sourceRow, hoverRow, upperHalf);
    return {{QStringLiteral("valid"), drop.valid},
            {QStringLiteral("indicatorRow"), int(drop.indicatorRow)}};
}

// Uses the same layout rules and arguments as dropTarget, so the drop lands where the indicator
// was shown as long as the layout has not changed in between.
bool CardsOfProjectController::drop(int sourceRow, int hoverRow, bool upperHalf) {
    const FolderTreeLayout& layout = m_rows.layout();
    if (!m_project || sourceRow < 0 || sourceRow >= layout.rows().size()) {
        return false;
    }
    if (layout.rows()[sourceRow].kind == FolderTreeLayout::RowKind::Folder) {
        const auto drop = layout.dropFolder(sourceRow, hoverRow, upperHalf);
        if (drop.valid) {
            onFolderReorder(int(drop.oldIndex), int(drop.newIndex));
        }
        return drop.valid;
    }
    const auto drop = layout.dropCard(sourceRow, hoverRow, upperHalf);
    if (drop.valid) {
        onCardReorder(int(drop.oldItemIndex), int(drop.oldListIndex), int(drop.newItemIndex),
                      int(drop.newListIndex));
    }
    return drop.valid;
}

qreal CardsOfProjectController::autoScrolledY(qreal pointerY, qreal viewHeight, qreal contentY,
                                              qreal originY, qreal contentHeight) const {
    // scrolled takes contentY first and then the pointer position, in a different order from this
    // method's arguments.
    return DragAutoScroll::scrolled(contentY, pointerY, viewHeight, originY, contentHeight);
}

// Returns -1 when there is no project as well, so callers that see a non-negative result index
// m_project->tree without checking m_project again.
qsizetype CardsOfProjectController::folderPosition(const QString& folderId) const {
    if (!m_project) {
        return -1;
    }
    for (qsizetype i = 0; i < m_project->tree.size(); ++i) {
        if (m_project->tree[i].isFolder() && m_project->tree[i].id == folderId) {
            return i;
        }
    }
    return -1;
}

bool CardsOfProjectController::addNewFolder() {
    const QString title = m_folderTitle.trimmed();
    if (!m_project || title.isEmpty()) {
        return false;
    }
    m_project->addNewFolder(title, m_folderDescription.trimmed());
    // The fields are cleared only after a folder is made, so an empty name that was rejected
    // leaves what was typed.
    m_folderTitle.clear();
    m_folderDescription.clear();
    emit fieldsChanged();
    refreshProject();
    return true;
}

void CardsOfProjectController::startEditFolder(const QString& folderId) {
    const qsizetype at = folderPosition(folderId);
    if (at < 0) {
        return;
    }
    const TreeNode& folder = m_project->tree[at];
    m_editTitle = folder.folderName();
    m_editDescription = folder.properties.value(QLatin1StringView("description")).toString();
    emit fieldsChanged();
}

bool CardsOfProjectController::editFolder(const QString& folderId) {
    const QString title = m_editTitle.trimmed();
    if (!m_project || title.isEmpty()) {
        return false;
    }
    m_project->editFolder(folderId, title, m_editDescription.trimmed());
    refreshProject();
    return true;
}

bool CardsOfProjectController::folderHasCards(const QString& folderId) const {
    const qsizetype at = folderPosition(folderId);
    if (at < 0) {
        return false;
    }
    // Only direct children that are cards still among the project's cards count; a node for a card
    // that left the project does not stop the folder's removal.
    for (const TreeNode& node : m_project->tree[at].children) {
        if (node.isMetaCard() && m_cardsById.contains(node.id)) {
            return true;
        }
    }
    return false;
}

bool CardsOfProjectController::removeEmptyFolder(const QString& folderId) {
    if (!m_project) {
        return false;
    }
    if (folderHasCards(folderId)) {
        UserMessages::instance()->showError(Messages::t("The folder is not empty"));
        return false;
    }
    m_project->removeEmptyFolder(folderId);
    refreshProject();
    return true;
}

QString CardsOfProjectController::folderName(const QString& folderId) const {
    const qsizetype at = folderPosition(folderId);
    return at < 0 ? QString() : m_project->tree[at].folderName();
}

QVariantList CardsOfProjectController::folderEntries(const QString& folderId) const {
    QVariantList entries;
    if (!m_project) {
        return entries;
    }
    for (const TreeNode& node : m_project->tree) {
        if (!node.isFolder()) {
            continue;
        }
        // For folders A and B with folderId B, A is enabled and B is not.
        entries.append(QVariantMap{{QStringLiteral("id"), node.id},
                                   {QStringLiteral("name"), node.folderName()},
                                   {QStringLiteral("enabled"), node.id != folderId}});
    }
    return entries;
}

bool CardsOfProjectController::moveCardToFolder(const QString& cardId, const QString& fromFolderId,
                                                const QString& targetFolderId) {
    const qsizetype from = folderPosition(fromFolderId);
    const qsizetype to = folderPosition(targetFolderId);
    // Moving a card to the folder it is already in is rejected.
    if (from < 0 || to < 0 || from == to) {
        return false;
    }
    const QList<TreeNode>& children = m_project->tree[from].children;
    qsizetype item = -1;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children[i].isMetaCard() && children[i].id == cardId) {
            item = i;
            break;
        }
    }
    if (item < 0) {
        return false;
    }
    // Item index 0 in the target list puts the card at the top of that folder.
    onCardReorder(int(item), int(from), 0, int(to));
    UserMessages::instance()->showInfo(Messages::t("Move successfully"));
    return true;
}

void CardsOfProjectController::deleteMetaCardFromProject(const QString& cardId) {
    ProjectRepository* repo = repository();
    if (!repo || !m_project) {
        return;
    }
    // The node leaves the tree and the card leaves m_cardsById even when a store call fails.
    m_project->deleteMetaCardFromFolder(cardId);
    try {
        repo->createOrUpdateProject(*m_project);
        repo->deleteMetaCardOfProject(m_projectId, cardId);
    } catch (const StoreError& error) {
        UserMessages::instance()->showError(error.message());
    }
    m_cardsById.remove(cardId);
    showTree();
    emit projectChanged();
}

bool CardsOfProjectController::openCard(const QString& cardId) {
    const auto it = m_cardsById.constFind(cardId);
    // False when the card is not among the project's cards, or when navigation by title fails.
    return it != m_cardsById.constEnd() &&
           Navigation::instance()->toCardViewScreenByTitle(it->title);
}

void CardsOfProjectController::copyAsMarkdown() {
    if (!m_project) {
        return;
    }
    QGuiApplication::clipboard()->setText(m_project->toMarkdown(m_cardsById));
    UserMessages::instance()->showInfo(Messages::t("Copied as Markdown successfully"));
}

QString CardsOfProjectController::cardTitle(const QString& cardId) const {
    // An unknown id gives the title of a default-constructed MetaCard.
    return m_cardsById.value(cardId).title;
}
