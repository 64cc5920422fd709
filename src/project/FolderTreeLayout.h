#pragma once

#include "project/TreeNode.h"

#include <QList>
#include <QSet>
#include <QString>

// The folder screen's list, flattened: one row per folder heading, then (while the folder is
// open) one row per listed card or, when it lists none, one row for the hint. Only folders of
// the top level are shown; any other top-level node is kept in the tree but not listed. Rows
// keep the tree positions of what they show, so a drop can be turned into a tree move.
//
// A drag is aimed by the row under the pointer and whether the pointer is in its upper half:
//   a card over a card row goes before it (upper half) or after it (lower half); over a folder
//   heading or a hint it goes to the top of that folder;
//   a folder over a heading goes before that folder (upper half) or after it (lower half); over
//   a card or hint row it goes after the folder that row belongs to.
// The drop indicator is drawn on the top edge of `indicatorRow` (the row count: below the last).
class FolderTreeLayout {
public:
    enum class RowKind { Folder, Card, Hint };

    struct Row {
        RowKind kind = RowKind::Folder;
        qsizetype folderIndex = -1;  // the folder's position in the tree
        qsizetype cardIndex = -1;    // the card node's position among the folder's children
        bool lastOfFolder = false;   // the folder's box ends below this row

        bool operator==(const Row&) const = default;
    };

    // A tree move for a drop; `valid` false when the drop would change nothing or the source
    // or target is not a row of this layout.
    struct CardDrop {
        bool valid = false;
        qsizetype oldItemIndex = -1;
        qsizetype oldListIndex = -1;
        qsizetype newItemIndex = -1;  // counted in the target folder without the dragged card
        qsizetype newListIndex = -1;
        qsizetype indicatorRow = -1;
    };
    struct FolderDrop {
        bool valid = false;
        qsizetype oldIndex = -1;
        qsizetype newIndex = -1;  // counted in the tree without the dragged folder
        qsizetype indicatorRow = -1;
    };

    // `listed`: the ids of the project's cards (card nodes of other ids are not shown).
    FolderTreeLayout(const QList<TreeNode>& tree, const QSet<QString>& listed);

    const QList<Row>& rows() const { return m_rows; }
    // The heading row of the folder at that tree position; -1 when it is not a listed folder.
    qsizetype headingRow(qsizetype folderIndex) const;
    // The number of listed cards of the folder at that tree position.
    qsizetype listedCount(qsizetype folderIndex) const;

    CardDrop dropCard(qsizetype sourceRow, qsizetype hoverRow, bool upperHalf) const;
    FolderDrop dropFolder(qsizetype sourceRow, qsizetype hoverRow, bool upperHalf) const;

private:
    bool validRow(qsizetype row) const { return row >= 0 && row < m_rows.size(); }

    QList<Row> m_rows;
    QList<qsizetype> m_headingRows;  // by tree position; -1 for nodes that are not folders
    QList<qsizetype> m_listedCounts;
};
