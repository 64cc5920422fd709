/*
 * Builds folder and card nodes, reads them from JSON and writes them back, either as QJsonObject
 * trees or as hand-assembled JSON text. Reading recurses through fromJson and listFromJson, and
 * writing through toJson and listToJson, or appendNode for text, so each mirrors the nesting of
 * the tree. The fallback folder title lives in one function-local string that setNewAddedTitle
 * replaces and folderName reads.
 */
#include "project/TreeNode.h"

#include "model/JsonFormatError.h"
#include "model/JsonRead.h"

#include <QJsonDocument>

#include <stdexcept>

namespace {

// A function-local static, created on the first call. newAddedTitle returns a copy of it and
// setNewAddedTitle overwrites it, so every folderName after a change sees the new title.
QString& newAddedTitleStorage() {
    static QString title = QStringLiteral("New added");
    return title;
}

const QString kWhat = QStringLiteral("TreeNode");

// Writes text as a quoted JSON string. Quote, backslash and the five named control characters get
// their short escapes, and any other unit below 0x20 gets a four-digit hex escape. All other
// units, non-ASCII included, go through unchanged.
void appendJsonString(QString& out, const QString& text) {
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'"':
                out += QLatin1StringView("\\\"");
                break;
            case u'\\':
                out += QLatin1StringView("\\\\");
                break;
            case u'\n':
                out += QLatin1StringView("\\n");
                break;
            case u'\r':
                out += QLatin1StringView("\\r");
                break;
            case u'\t':
                out += QLatin1StringView("\\t");
                break;
            case u'\b':
                out += QLatin1StringView("\\b");
                break;
            case u'\f':
                out += QLatin1StringView("\\f");
                break;
            default:
                if (u < 0x20)
                    out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += u'"';
}

// Writes the keys in the fixed order id, type, properties, children, which a QJsonObject cannot
// keep because it orders its keys by name. Only properties goes through QJsonDocument, so the keys
// inside it stay in name order.
void appendNode(QString& out, const TreeNode& node) {
    out += QLatin1StringView("{\"id\":");
    appendJsonString(out, node.id);
    out += QLatin1StringView(",\"type\":");
    appendJsonString(out, node.type);
    out += QLatin1StringView(",\"properties\":");
    out += QString::fromUtf8(QJsonDocument(node.properties).toJson(QJsonDocument::Compact));
    out += QLatin1StringView(",\"children\":[");
    for (qsizetype i = 0; i < node.children.size(); ++i) {
        // Commas go only between elements, so an empty children list is written as [].
        if (i > 0)
            out += u',';
        appendNode(out, node.children[i]);
    }
    out += QLatin1StringView("]}");
}

}  // namespace

TreeNode TreeNode::folder(const QString& title, const QString& description) {
    return TreeNode{.type = kFolder,
                    .properties = QJsonObject{{QStringLiteral("title"), title},
                                              {QStringLiteral("description"), description}}};
}

TreeNode TreeNode::metaCard(const QString& cardId) {
    return TreeNode{.type = kMetaCard, .id = cardId};
}

std::optional<QString> TreeNode::title() const {
    const QJsonValue value = properties.value(QLatin1StringView("title"));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString TreeNode::folderName() const {
    if (!isFolder())
        throw std::logic_error("This treeNode doesn't belong to folder type, cant get folderName");
    // A missing title, or one that is not text, falls back to the current new-added title.
    return title().value_or(newAddedTitle());
}

QJsonObject TreeNode::toJson() const {
    QJsonObject object;
    object.insert(QLatin1StringView("id"), id);
    object.insert(QLatin1StringView("type"), type);
    object.insert(QLatin1StringView("properties"), properties);
    object.insert(QLatin1StringView("children"), listToJson(children));
    return object;
}

TreeNode TreeNode::fromJson(const QJsonObject& object) {
    auto type = JsonRead::text(kWhat, object, QLatin1StringView("type"));
    if (!type)
        throw JsonFormatError(QStringLiteral("TreeNode without \"type\""));
    auto id = JsonRead::text(kWhat, object, QLatin1StringView("id"));
    // Without an id the node gets a fresh one, so the same id-less JSON read twice yields two
    // different ids and nodes that compare unequal.
    TreeNode node{.type = std::move(*type), .id = id ? std::move(*id) : Id::newId()};
    // Absent properties or children leave the empty defaults; present ones of the wrong JSON type
    // are handed to JsonRead::wrongType.
    if (const auto properties = JsonRead::present(object, QLatin1StringView("properties"))) {
        if (!properties->isObject())
            JsonRead::wrongType(kWhat, QStringLiteral("properties"), QStringLiteral("object"),
                                *properties);
        node.properties = properties->toObject();
    }
    if (const auto children = JsonRead::present(object, QLatin1StringView("children"))) {
        if (!children->isArray())
            JsonRead::wrongType(kWhat, QStringLiteral("children"), QStringLiteral("array"),
                                *children);
        // Recurses through listFromJson, so nested nodes of any depth and type are read the same
        // way.
        node.children = listFromJson(children->toArray());
    }
    return node;
}

QList<TreeNode> TreeNode::listFromJson(const QJsonArray& array) {
    QList<TreeNode> nodes;
    nodes.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject())
            JsonRead::wrongType(kWhat, QStringLiteral("node"), QStringLiteral("object"), value);
        nodes.append(fromJson(value.toObject()));
    }
    return nodes;
}

QJsonArray TreeNode::listToJson(const QList<TreeNode>& nodes) {
    QJsonArray array;
    for (const TreeNode& node : nodes)
        array.append(node.toJson());
    return array;
}

// Same layout as listToJson, but as text with the key order of appendNode; an empty list gives
// "[]".
QString TreeNode::listToJsonText(const QList<TreeNode>& nodes) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (i > 0)
            out += u',';
        appendNode(out, nodes[i]);
    }
    out += u']';
    return out;
}

QString TreeNode::newAddedTitle() {
    return newAddedTitleStorage();
}

void TreeNode::setNewAddedTitle(const QString& title) {
    newAddedTitleStorage() = title;
}
