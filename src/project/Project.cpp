/*
 * Implements a project's conversions and its in-memory tree edits. The tree is read from and
 * written to JSON through TreeNode, and the project is exported as JSON, debug text or Markdown.
 * The edit methods find folders by id at the top level, or take tree positions produced by the
 * folder screen's drops. Positions outside the tree are logged and skipped rather than failing.
 * syncTreeWithCards brings the card nodes in line with the project's current card ids.
 */
#include "project/Project.h"

#include "model/IsoDateTime.h"
#include "model/JsonFormatError.h"
#include "shell/Logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtDebug>

namespace {

// An invalid time, such as a default-constructed QDateTime, becomes JSON null rather than a
// string.
QJsonValue timeToJson(const QDateTime& time) {
    if (!time.isValid())
        return QJsonValue::Null;
    return IsoDateTime::format(time);
}

bool validIndex(qsizetype index, qsizetype size) {
    return index >= 0 && index < size;
}

}  // namespace

Project Project::fromName(const QString& name) {
    const QDateTime now = QDateTime::currentDateTime();
    // Both times come from one reading of the clock, so a new project's createdAt equals its
    // updatedAt.
    return Project{.name = name.trimmed(), .createdAt = now, .updatedAt = now};
}

QList<TreeNode> Project::readTree(const QString& text) const {
    if (text.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    QString problem;
    // Three failures lead to the same warning: a parse error with its offset, valid JSON that is
    // not an array, or an array that TreeNode rejects with a JsonFormatError.
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("not valid JSON (%1 at offset %2)")
                      .arg(error.errorString())
                      .arg(error.offset);
    } else if (!document.isArray()) {
        problem = QStringLiteral("not a JSON array");
    } else {
        try {
            return TreeNode::listFromJson(document.array());
        } catch (const JsonFormatError& e) {
            problem = e.message();
        }
    }
    qWarning().noquote() << QStringLiteral(
                                "Project %1 (%2): the folder tree cannot be read, %3; showing "
                                "it as empty")
                                .arg(id, name, problem);
    return {};
}

QString Project::treeText() const {
    return TreeNode::listToJsonText(tree);
}

QJsonObject Project::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("name"), name);
    object.insert(QLatin1StringView("count"), count);
    object.insert(QLatin1StringView("tree"), TreeNode::listToJson(tree));
    object.insert(QLatin1StringView("createdAt"), timeToJson(createdAt));
    object.insert(QLatin1StringView("updatedAt"), timeToJson(updatedAt));
    return object;
}

QString Project::toString() const {
    const auto time = [](const QDateTime& t) {
        // An invalid time prints as null, as it does in toJson.
        return t.isValid() ? IsoDateTime::format(t) : QStringLiteral("null");
    };
    return QStringLiteral(
               "Project{id: %1, name: %2, count: %3, tree: %4, createdAt: %5, "
               "updatedAt: %6}")
        .arg(id, name, QString::number(count), TreeNode::listToJsonText(tree), time(createdAt),
             time(updatedAt));
}

void Project::addNewFolder(const QString& title, const QString& description) {
    tree.prepend(TreeNode::folder(title, description));
}

void Project::editFolder(const QString& folderId, const QString& title,
                         const QString& description) {
    // Only top-level nodes are searched, and the first one with the id is changed. An unknown id
    // changes nothing and logs nothing.
    for (TreeNode& node : tree) {
        if (node.id == folderId) {
            node.properties.insert(QLatin1StringView("title"), title);
            node.properties.insert(QLatin1StringView("description"), description);
            return;
        }
    }
}

void Project::removeEmptyFolder(const QString& folderId) {
    // Removes the first top-level node with that id, whatever its type or children.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree[i].id == folderId) {
            tree.removeAt(i);
            return;
        }
    }
    logger.info([&] {
        return QStringLiteral("Folder ") + folderId + QStringLiteral(" not found, skip remove");
    });
}

void Project::setFolderExpansion(const QString& folderId, bool expanded) {
    for (TreeNode& node : tree) {
        if (node.id == folderId) {
            // Stored as a JSON bool, which FolderTreeLayout reads as the folder's open state.
            node.properties.insert(QLatin1StringView("expanded"), expanded);
            return;
        }
    }
}

void Project::onFolderReorder(qsizetype oldIndex, qsizetype newIndex) {
    // Positions come from the drag and drop of the list; one outside the tree changes nothing.
    if (!validIndex(oldIndex, tree.size()) || !validIndex(newIndex, tree.size())) {
        qWarning("Folder move from %lld to %lld is outside the %lld folders, skipped",
                 qint64(oldIndex), qint64(newIndex), qint64(tree.size()));
        return;
    }
    // newIndex was checked against the size before the take, so its largest value, size - 1,
    // appends after the take. Example: with 3 folders, a move from 0 to 2 leaves 2 nodes and then
    // inserts at 2, so the folder ends up last. This matches FolderDrop's newIndex, counted
    // without the dragged folder.
    TreeNode folder = tree.takeAt(oldIndex);
    tree.insert(newIndex, std::move(folder));
}

void Project::onCardReorder(qsizetype oldItemIndex, qsizetype oldListIndex, qsizetype newItemIndex,
                            qsizetype newListIndex) {
    const bool sameFolder = oldListIndex == newListIndex;
    // Within one folder the card is taken out before the insert, so the highest new index is the
    // child count minus one. When moving to another folder the index may equal the target's count,
    // which appends the card at the end.
    if (!validIndex(oldListIndex, tree.size()) || !validIndex(newListIndex, tree.size()) ||
        !validIndex(oldItemIndex, tree[oldListIndex].children.size()) || newItemIndex < 0 ||
        newItemIndex > tree[newListIndex].children.size() - (sameFolder ? 1 : 0)) {
        qWarning("Card move from %lld:%lld to %lld:%lld is outside the folders, skipped",
                 qint64(oldListIndex), qint64(oldItemIndex), qint64(newListIndex),
                 qint64(newItemIndex));
        return;
    }
    TreeNode card = tree[oldListIndex].children.takeAt(oldItemIndex);
    tree[newListIndex].children.insert(newItemIndex, std::move(card));
}

void Project::deleteMetaCardFromFolder(const QString& cardId) {
    for (TreeNode& folder : tree) {
        for (qsizetype i = 0; i < folder.children.size(); ++i) {
            if (folder.children[i].id == cardId) {
                folder.children.removeAt(i);
                // The break ends the search in that folder only; every folder is still scanned.
                break;
            }
        }
    }
}

void Project::syncTreeWithCards(const QStringList& cardIds) {
    const QString newAdded = TreeNode::newAddedTitle();
    // Makes the folder that later syncs find again by its title.
    auto newAddedFolder = [&](QList<TreeNode> cards) {
        return TreeNode{.type = TreeNode::kFolder,
                        .properties = QJsonObject{{QStringLiteral("title"), newAdded}},
                        .children = std::move(cards)};
    };
    auto cardNodes = [](const QStringList& ids) {
        QList<TreeNode> nodes;
        nodes.reserve(ids.size());
        for (const QString& cardId : ids)
            nodes.append(TreeNode::metaCard(cardId));
        return nodes;
    };

    if (cardIds.isEmpty() && tree.isEmpty())
        return;
    // With no tree yet, every id goes into one new folder in the given order.
    if (tree.isEmpty()) {
        tree.append(newAddedFolder(cardNodes(cardIds)));
        return;
    }
    // With no cards left, every card node is removed from every folder, while the folders
    // themselves stay.
    if (cardIds.isEmpty()) {
        for (TreeNode& folder : tree) {
            if (folder.isFolder())
                folder.children.removeIf([](const TreeNode& n) { return n.isMetaCard(); });
        }
        return;
    }

    // Ids already filed in any folder; those cards keep their place.
    QSet<QString> known;
    for (const TreeNode& folder : std::as_const(tree)) {
        if (!folder.isFolder())
            continue;
        for (const TreeNode& node : folder.children) {
            if (node.isMetaCard())
                known.insert(node.id);
        }
    }
    QStringList added;
    QSet<QString> current;
    current.reserve(cardIds.size());
    // added keeps the order of cardIds and skips repeats: ids a, b, a with none filed give a, b.
    for (const QString& cardId : cardIds) {
        if (!known.contains(cardId) && !current.contains(cardId))
            added.append(cardId);
        current.insert(cardId);
    }
    for (TreeNode& folder : tree) {
        if (!folder.isFolder())
            continue;
        // Card nodes whose id is no longer among the project's cards are dropped. Children of
        // other types stay.
        folder.children.removeIf(
            [&](const TreeNode& n) { return n.isMetaCard() && !current.contains(n.id); });
    }
    if (added.isEmpty())
        return;

    // The first folder with the newAdded title is found by that title, not by an id. It takes the
    // new cards ahead of its own and moves to position 0.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        if (tree[i].isFolder() && tree[i].title() == newAdded) {
            TreeNode folder = tree.takeAt(i);
            folder.children = cardNodes(added) + folder.children;
            tree.prepend(std::move(folder));
            return;
        }
    }
    // When no such folder exists, a new one holding the new cards is made at the top.
    tree.prepend(newAddedFolder(cardNodes(added)));
}

QString Project::toMarkdown(const QHash<QString, MetaCard>& cardsById) const {
    // Each heading and each body is its own block, and the blocks are joined with blank lines at
    // the end.
    QStringList blocks{QStringLiteral("# ") + name};
    for (const TreeNode& folder : tree) {
        if (!folder.isFolder())
            continue;
        blocks.append(QStringLiteral("## ") + folder.folderName());
        const QString description =
            folder.properties.value(QLatin1StringView("description")).toString();
        if (!description.isEmpty())
            blocks.append(description);
        for (const TreeNode& node : folder.children) {
            // Non-card children and cards not found in cardsById are skipped.
            const auto it = cardsById.constFind(node.id);
            if (!node.isMetaCard() || it == cardsById.constEnd())
                continue;
            blocks.append(QStringLiteral("### ") + it->title);
            blocks.append(it->content);
        }
    }
    return blocks.join(QStringLiteral("\n\n"));
}
