#pragma once

#include "model/MetaCard.h"
#include "project/FolderRowsModel.h"
#include "project/Project.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class ProjectRepository;

// The folder screen of one project ("/cards_of_project"): its folders of cards, kept in line
// with the project's cards (cards that joined go to the "New added" folder, cards that left or
// were deleted drop out), and every change of folders, order or expansion saved to the project
// at once. When the screen closes after such a change, the owner's close action runs (a cloud
// backup).
class CardsOfProjectController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /cards_of_project")
    Q_PROPERTY(QString projectId READ projectId CONSTANT)
    Q_PROPERTY(QString projectName READ projectName NOTIFY projectChanged)
    // False when no project has the id (deleted meanwhile).
    Q_PROPERTY(bool found READ found NOTIFY projectChanged)
    Q_PROPERTY(int cardsCount READ cardsCount NOTIFY projectChanged)
    Q_PROPERTY(FolderRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool modified READ modified NOTIFY modifiedChanged)
    // The "Add folder" dialog's fields and the folder edit dialog's fields.
    Q_PROPERTY(QString folderTitle MEMBER m_folderTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString folderDescription MEMBER m_folderDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString editTitle MEMBER m_editTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString editDescription MEMBER m_editDescription NOTIFY fieldsChanged)

public:
    explicit CardsOfProjectController(QString projectId, QObject* parent = nullptr);
    // Runs the close action when anything was changed.
    ~CardsOfProjectController() override;

    // What runs when the screen closes after a change.
    void setCloseAfterChange(std::function<void()> action) {
        m_closeAfterChange = std::move(action);
    }

    QString projectId() const { return m_projectId; }
    QString projectName() const { return m_project ? m_project->name : QString(); }
    bool found() const { return m_project.has_value(); }
    int cardsCount() const { return int(m_cardsById.size()); }
    FolderRowsModel* rows() { return &m_rows; }
    bool modified() const { return m_modified; }
    const std::optional<Project>& project() const { return m_project; }
    const QHash<QString, MetaCard>& cardsById() const { return m_cardsById; }

    // Reads the project and its cards again, files new cards and shows the tree.
    Q_INVOKABLE void refreshProjectWithCards();
    // Marks the project changed, saves it, and shows its tree again.
    void refreshProject();

    Q_INVOKABLE void onFolderReorder(int oldIndex, int newIndex);
    Q_INVOKABLE void onCardReorder(int oldItemIndex, int oldListIndex, int newItemIndex,
                                   int newListIndex);
    Q_INVOKABLE void setFolderExpansion(const QString& folderId, bool expanded);

    // Where a drag of the row `sourceRow` would drop with the pointer over `hoverRow` (in its
    // upper half or not): {valid, indicatorRow}.
    Q_INVOKABLE QVariantMap dropTarget(int sourceRow, int hoverRow, bool upperHalf) const;
    // Drops it there (a folder or a card, by the source row's kind). True when something moved.
    Q_INVOKABLE bool drop(int sourceRow, int hoverRow, bool upperHalf);
    // The list's content position after one step of scrolling while a drag is held at
    // `pointerY` in the list's view (DragAutoScroll); `contentY` itself away from the edges.
    Q_INVOKABLE qreal autoScrolledY(qreal pointerY, qreal viewHeight, qreal contentY, qreal originY,
                                    qreal contentHeight) const;

    // A new folder at the top from the "Add folder" fields (trimmed), which are emptied. False
    // (nothing made) when the name is empty.
    Q_INVOKABLE bool addNewFolder();
    // Fills the edit fields with the folder's name and description.
    Q_INVOKABLE void startEditFolder(const QString& folderId);
    // Sets the folder's title and description from the edit fields (trimmed). False when the
    // name is empty.
    Q_INVOKABLE bool editFolder(const QString& folderId);
    // Whether the folder holds a card that is among the project's cards.
    Q_INVOKABLE bool folderHasCards(const QString& folderId) const;
    // Removes the folder unless it holds cards ("The folder is not empty"). True when removed.
    Q_INVOKABLE bool removeEmptyFolder(const QString& folderId);
    Q_INVOKABLE QString folderName(const QString& folderId) const;

    // The "Move to folder" dialog's entries for a card in `folderId`: {id, name, enabled} per
    // folder, the current one not enabled.
    Q_INVOKABLE QVariantList folderEntries(const QString& folderId) const;
    // Moves the card from the folder that holds it to the top of `targetFolderId`.
    Q_INVOKABLE bool moveCardToFolder(const QString& cardId, const QString& fromFolderId,
                                      const QString& targetFolderId);
    // Takes the card out of the project (its link and its node); not a change for the backup.
    Q_INVOKABLE void deleteMetaCardFromProject(const QString& cardId);
    Q_INVOKABLE bool openCard(const QString& cardId);
    // The project as Markdown, to the clipboard.
    Q_INVOKABLE void copyAsMarkdown();
    Q_INVOKABLE QString cardTitle(const QString& cardId) const;

signals:
    void projectChanged();
    void modifiedChanged();
    void fieldsChanged();

private:
    void loadCards();
    void showTree();
    void save();
    qsizetype folderPosition(const QString& folderId) const;
    ProjectRepository* repository() const;

    QString m_projectId;
    std::optional<Project> m_project;
    QHash<QString, MetaCard> m_cardsById;
    FolderRowsModel m_rows;
    bool m_modified = false;
    QString m_folderTitle;
    QString m_folderDescription;
    QString m_editTitle;
    QString m_editDescription;
    std::function<void()> m_closeAfterChange;
};
