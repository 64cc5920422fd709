/*
 * Flattens a project tree into the folder screen's rows and turns a drag's hover position into a
 * tree move. The constructor walks the top-level nodes once. For each folder it records the
 * heading row and the number of listed cards, both indexed by tree position. dropCard and
 * dropFolder read those tables to compute the target position and the indicator row. The positions
 * stored in each Row refer to the tree the layout was built from.
 */
#include "project/FolderTreeLayout.h"

namespace {

// A folder is open unless its "expanded" property says false.
bool isExpanded(const TreeNode& folder) {
    return folder.properties.value(QLatin1StringView("expanded")).toBool(true);
}

}  // namespace

FolderTreeLayout::FolderTreeLayout(const QList<TreeNode>& tree, const QSet<QString>& listed) {
    // Both tables have one entry per tree node and keep -1 and 0 for nodes that are not folders.
    m_headingRows.fill(-1, tree.size());
    m_listedCounts.fill(0, tree.size());
    for (qsizetype f = 0; f < tree.size(); ++f) {
        const TreeNode& folder = tree[f];
        if (!folder.isFolder()) {
            continue;
        }
        m_headingRows[f] = m_rows.size();
        m_rows.append(Row{.kind = RowKind::Folder, .folderIndex = f});
        const bool open = isExpanded(folder);
        // Listed cards are counted even when the folder is closed, so the heading can still report
        // its count.
        qsizetype count = 0;
        for (qsizetype c = 0; c < folder.children.size(); ++c) {
            const TreeNode& node = folder.children[c];
            if (!node.isMetaCard() || !listed.contains(node.id)) {
                continue;
            }
            ++count;
            if (open) {
                m_rows.append(Row{.kind = RowKind::Card, .folderIndex = f, .cardIndex = c});
            }
        }
        m_listedCounts[f] = count;
        // A hint appears only in an open folder with no listed cards. A closed folder has no row
        // besides its heading.
        if (open && count == 0) {
            m_rows.append(Row{.kind = RowKind::Hint, .folderIndex = f});
        }
        // m_rows is not empty here because the heading was just appended. In a closed folder the
        // heading itself is marked as the folder's last row.
        m_rows.last().lastOfFolder = true;
    }
}

qsizetype FolderTreeLayout::headingRow(qsizetype folderIndex) const {
    // A position outside the tree gives -1 instead of indexing past the table.
    return folderIndex >= 0 && folderIndex < m_headingRows.size() ? m_headingRows[folderIndex] : -1;
}

qsizetype FolderTreeLayout::listedCount(qsizetype folderIndex) const {
    return folderIndex >= 0 && folderIndex < m_listedCounts.size() ? m_listedCounts[folderIndex]
                                                                   : 0;
}

FolderTreeLayout::CardDrop FolderTreeLayout::dropCard(qsizetype sourceRow, qsizetype hoverRow,
                                                      bool upperHalf) const {
    if (!validRow(sourceRow) || !validRow(hoverRow) || m_rows[sourceRow].kind != RowKind::Card) {
        return {};
    }
    const Row& source = m_rows[sourceRow];
    const Row& hover = m_rows[hoverRow];
    qsizetype position = 0;  // in the target folder as it is now
    qsizetype indicator = 0;
    if (hover.kind == RowKind::Card) {
        // Positions are indices among the folder's children, so unlisted children between cards
        // are counted as well.
        position = upperHalf ? hover.cardIndex : hover.cardIndex + 1;
        indicator = upperHalf ? hoverRow : hoverRow + 1;
    } else {
        // Dropped on a heading or a hint, the card goes to the top of that folder, with the
        // indicator just under the heading.
        position = 0;
        indicator = m_headingRows[hover.folderIndex] + 1;
    }
    CardDrop drop{.oldItemIndex = source.cardIndex,
                  .oldListIndex = source.folderIndex,
                  .newItemIndex = position,
                  .newListIndex = hover.folderIndex,
                  .indicatorRow = indicator};
    if (drop.newListIndex == drop.oldListIndex) {
        // Example: in a folder whose cards are children 0, 1 and 2, dropping child 0 on the lower
        // half of child 1 gives position 2. That becomes 1 once child 0 is taken out, which is a
        // real move. Dropping child 1 on either half of itself gives 1, equal to the source, so
        // there is no drop.
        if (position > source.cardIndex) {
            --drop.newItemIndex;
        }
        if (drop.newItemIndex == source.cardIndex) {
            return {};
        }
    }
    drop.valid = true;
    return drop;
}

FolderTreeLayout::FolderDrop FolderTreeLayout::dropFolder(qsizetype sourceRow, qsizetype hoverRow,
                                                          bool upperHalf) const {
    if (!validRow(sourceRow) || !validRow(hoverRow) || m_rows[sourceRow].kind != RowKind::Folder) {
        return {};
    }
    const qsizetype old = m_rows[sourceRow].folderIndex;
    const Row& hover = m_rows[hoverRow];
    // The tree position the folder goes before, as the tree is now.
    const qsizetype target =
        hover.kind == RowKind::Folder && upperHalf ? hover.folderIndex : hover.folderIndex + 1;
    // target counts the dragged folder and newIndex does not. With folders at 0, 1 and 2, dropping
    // folder 0 on the lower half of folder 2 gives target 3 and newIndex 2. Dropping it on the
    // upper half of folder 1 gives newIndex 0, which equals old, so there is no drop.
    const qsizetype newIndex = target > old ? target - 1 : target;
    if (newIndex == old) {
        return {};
    }
    // The indicator goes on the first heading at or after target, skipping non-folder nodes. When
    // there is none, it is the row count, which means below the last row.
    qsizetype indicator = m_rows.size();
    for (qsizetype f = target; f < m_headingRows.size(); ++f) {
        if (m_headingRows[f] >= 0) {
            indicator = m_headingRows[f];
            break;
        }
    }
    return FolderDrop{
        .valid = true, .oldIndex = old, .newIndex = newIndex, .indicatorRow = indicator};
}
