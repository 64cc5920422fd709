#pragma once

#include "model/MetaCard.h"
#include "project/FolderTreeLayout.h"
#include "project/TreeNode.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The rows of the folder screen (FolderTreeLayout) as a list model. A new tree is announced as
// the rows that changed between the common start and end of the old and new lists, so the view
// keeps its place when a folder opens or closes or a card moves.
class FolderRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the folder screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "folder", "card" or "hint"
        FolderIdRole,
        FolderIndexRole,
        CardIndexRole,
        NameRole,         // the folder's name, or the card's title
        DescriptionRole,  // the folder's description, or the card's body on one line
        CardCountRole,    // a folder's listed cards
        ExpandedRole,
        CardIdRole,
        LastOfFolderRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Shows `tree`, listing the card nodes of the cards in `cards`.
    void show(const QList<TreeNode>& tree, const QHash<QString, MetaCard>& cards);

    const FolderTreeLayout& layout() const { return m_layout; }
    int count() const { return int(m_layout.rows().size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    // What a row stands for, to tell the rows that stayed from those that changed.
    QString identity(const QList<TreeNode>& tree, const FolderTreeLayout::Row& row) const;

    QList<TreeNode> m_tree;
    QHash<QString, MetaCard> m_cards;
    FolderTreeLayout m_layout{{}, {}};
    // New rows not announced yet (between the removal and the insertion of a change).
    int m_gapAt = 0;
    int m_gapSize = 0;
};
