#pragma once

#include "model/Id.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One node of a project's folder tree. The tree has two levels: folders at the top, each
// holding the card nodes of the cards filed in it. A node of another type, or nested in another
// way, is kept as it was read.
struct TreeNode {
    static inline const QString kFolder = QStringLiteral("folder");
    static inline const QString kMetaCard = QStringLiteral("meta_card");

    QString type;
    QString id = Id::newId();  // a folder's own id, or the card's id for a card node
    // Folder attributes: "title" (text), "description" (text), "expanded" (bool, absent = open).
    QJsonObject properties;
    QList<TreeNode> children;

    // A folder with the properties "title" and "description" and a fresh id.
    static TreeNode folder(const QString& title, const QString& description);
    // The node of one card in a folder.
    static TreeNode metaCard(const QString& cardId);

    bool isFolder() const { return type == kFolder; }
    bool isMetaCard() const { return type == kMetaCard; }
    // The "title" property when it is a text, else nothing.
    std::optional<QString> title() const;
    // The folder's title, or the translated "New added" when it has none. Raises
    // std::logic_error when this node is not a folder.
    QString folderName() const;

    // {"id", "type", "properties", "children"}.
    QJsonObject toJson() const;
    // "type" is required; a missing "id" gets a fresh one (so at every read), missing
    // "properties" and "children" are empty. Raises JsonFormatError on a missing type or a
    // value of the wrong type.
    static TreeNode fromJson(const QJsonObject& object);
    static QList<TreeNode> listFromJson(const QJsonArray& array);
    static QJsonArray listToJson(const QList<TreeNode>& nodes);
    // The compact JSON text of a list of nodes, each object's keys in the order
    // "id", "type", "properties", "children".
    static QString listToJsonText(const QList<TreeNode>& nodes);

    // The title of the folder that collects newly added cards, in the current language
    // ("New added" until the translations say otherwise). The folder is recognised by it.
    static QString newAddedTitle();
    static void setNewAddedTitle(const QString& title);

    friend bool operator==(const TreeNode&, const TreeNode&) = default;
};

Q_DECLARE_TYPEINFO(TreeNode, Q_RELOCATABLE_TYPE);
