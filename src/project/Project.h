#pragma once

#include "model/Id.h"
#include "model/MetaCard.h"
#include "project/TreeNode.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A named collection of cards arranged in folders. The tree changes only in memory here; the
// project repository stores it.
struct Project {
    QString id = Id::newId();
    QString name;
    qint64 count = 0;      // number of cards, filled when projects are listed
    QList<TreeNode> tree;  // the top-level folders
    QDateTime createdAt;
    QDateTime updatedAt;

    // A new project: fresh id, trimmed name, both times now, no folders.
    static Project fromName(const QString& name);
    // The folder tree stored as `text` (JSON) for this project. An empty text gives no
    // folders; a text that cannot be read as a tree also gives none, with a warning on the
    // console naming the project (the stored text stays untouched until it is saved again).
    QList<TreeNode> readTree(const QString& text) const;
    // The tree's JSON text, as it is stored.
    QString treeText() const;

    // {"id", "name", "count", "tree", "createdAt", "updatedAt"}.
    QJsonObject toJson() const;
    // "Project{id: ..., name: ..., count: ..., tree: ..., createdAt: ..., updatedAt: ...}".
    QString toString() const;

    // --- Tree editing

    // Inserts a new folder at the top.
    void addNewFolder(const QString& title, const QString& description);
    void editFolder(const QString& folderId, const QString& title, const QString& description);
    // Removes the top-level node with that id (the caller checks that it is empty).
    void removeEmptyFolder(const QString& folderId);
    void setFolderExpansion(const QString& folderId, bool expanded);
    // Moves the folder at oldIndex to newIndex.
    void onFolderReorder(qsizetype oldIndex, qsizetype newIndex);
    // Moves a card node from one folder and position to another.
    void onCardReorder(qsizetype oldItemIndex, qsizetype oldListIndex, qsizetype newItemIndex,
                       qsizetype newListIndex);
    // Removes the first node of the card from every folder.
    void deleteMetaCardFromFolder(const QString& cardId);

    // Brings the tree in line with the project's cards (ids in the order of the collection of
    // all cards): cards that left are dropped from their folders, and cards not yet filed go to
    // the front of the "New added" folder, which moves to the top (or is made there).
    void syncTreeWithCards(const QStringList& cardIds);

    // "# name", then per folder "## title", its description when not empty, and per card
    // "### title" and the body; blocks separated by an empty line. Cards not in `cardsById`
    // are left out.
    QString toMarkdown(const QHash<QString, MetaCard>& cardsById) const;

    friend bool operator==(const Project&, const Project&) = default;
};
