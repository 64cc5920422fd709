/*
 * Presents a FolderTreeLayout as a flat Qt list model and turns each new tree into as few change
 * notifications as it can find. show builds the next layout, counts the rows that keep their
 * identity at the start and at the end, and announces the stretch between them either as a
 * single-row move or as a removal followed by an insertion. Between those two steps the new data
 * is already stored, so m_gapAt and m_gapSize hide the rows not yet inserted from rowCount and
 * data. identity names a row by folder and card ids rather than positions, so a row still counts
 * as the same when its tree position shifts.
 */
#include "project/FolderRowsModel.h"

#include <QSet>

namespace {

// The ids of the project's cards, which FolderTreeLayout takes as the set of cards to list.
QSet<QString> keysOf(const QHash<QString, MetaCard>& cards) {
    QSet<QString> keys;
    keys.reserve(cards.size());
    for (auto it = cards.constBegin(); it != cards.constEnd(); ++it) {
        keys.insert(it.key());
    }
    return keys;
}

}  // namespace

// A kind prefix plus the folder id, and for cards also the card id. A card dragged to another
// folder therefore gets a different identity, and a folder's heading never matches its own hint
// row.
QString FolderRowsModel::identity(const QList<TreeNode>& tree,
                                  const FolderTreeLayout::Row& row) const {
    const TreeNode& folder = tree[row.folderIndex];
    switch (row.kind) {
        case FolderTreeLayout::RowKind::Folder:
            return QStringLiteral("f:") + folder.id;
        case FolderTreeLayout::RowKind::Hint:
            return QStringLiteral("h:") + folder.id;
        case FolderTreeLayout::RowKind::Card:
            return QStringLiteral("c:") + folder.id + u':' + folder.children[row.cardIndex].id;
    }
    // Reached only when row.kind holds a value outside the enum.
    return {};
}

void FolderRowsModel::show(const QList<TreeNode>& tree, const QHash<QString, MetaCard>& cards) {
    // The next layout is built before anything is announced, so the old and new rows can be
    // compared side by side.
    FolderTreeLayout next(tree, keysOf(cards));
    const QList<FolderTreeLayout::Row>& oldRows = m_layout.rows();
    const QList<FolderTreeLayout::Row>& newRows = next.rows();
    // The rows that stay at the start and at the end.
    qsizetype head = 0;
    while (head < oldRows.size() && head < newRows.size() &&
           identity(m_tree, oldRows[head]) == identity(tree, newRows[head])) {
        ++head;
    }
    // The tail counts only rows past head, so no row is counted twice. With old A B and new A B B,
    // head is 2 and tail is 0, which gives removed 0 and added 1.
    qsizetype tail = 0;
    while (tail < oldRows.size() - head && tail < newRows.size() - head &&
           identity(m_tree, oldRows[oldRows.size() - 1 - tail]) ==
               identity(tree, newRows[newRows.size() - 1 - tail])) {
        ++tail;
    }
    const int removed = int(oldRows.size() - head - tail);
    const int added = int(newRows.size() - head - tail);
    // One row taken from one end of the changed stretch to the other (a card dragged to
    // another place, in its folder or another one) is announced as a move: removing and
    // inserting the whole stretch would make the list lose the rows the user is looking at.
    if (removed == added && removed >= 2) {
        // True when removed - 1 old rows starting at oldFirst match the same number of new rows
        // starting at newFirst. The moved row itself is left out because its identity changes when
        // it goes to another folder.
        const auto sameFrom = [&](qsizetype oldFirst, qsizetype newFirst) {
            for (int i = 0; i < removed - 1; ++i) {
                if (identity(m_tree, oldRows[oldFirst + i]) !=
                    identity(tree, newRows[newFirst + i])) {
                    return false;
                }
            }
            return true;
        };
        // Example: old A B C D and new A C D B give head 1, tail 0, and removed and added both 3.
        // down holds because old C D match new C D, so row 1 moves to before old row 4, which is
        // the end.
        const int first = int(head);
        const int last = int(head) + removed - 1;
        const bool down = sameFrom(head + 1, head);         // the first row went to the end
        const bool up = !down && sameFrom(head, head + 1);  // the last row went to the start
        // The destination is given as a row of the old list, so moving the first row to the end
        // passes last + 1. If beginMoveRows returns false, the code falls through to the removal
        // and insertion below.
        if ((down || up) && (down ? beginMoveRows({}, first, first, {}, last + 1)
                                  : beginMoveRows({}, last, last, {}, first))) {
            m_tree = tree;
            m_cards = cards;
            m_layout = std::move(next);
            endMoveRows();
            // The moved row and the rows around it may show new values, such as another folder id
            // or card count, so every row is refreshed. The list is not empty here because removed
            // is at least 2.
            emit dataChanged(index(0), index(int(m_layout.rows().size()) - 1));
            return;
        }
    }
    if (removed > 0) {
        // Announces old rows head to head + removed - 1 as gone.
        beginRemoveRows({}, int(head), int(head) + removed - 1);
    }
    // The new rows are in place from here on; until the middle ones are announced, the view
    // sees the rows before and after them only.
    m_tree = tree;
    m_cards = cards;
    m_layout = std::move(next);
    // With m_gapSize equal to added, rowCount returns the new size minus the rows not yet
    // announced. That equals head plus tail, the count the view expects once the removal ends.
    m_gapAt = int(head);
    m_gapSize = added;
    if (removed > 0) {
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, int(head), int(head) + added - 1);
    }
    // Cleared before endInsertRows, so a view that reads the model as the insertion ends sees
    // every new row.
    m_gapSize = 0;
    if (added > 0) {
        endInsertRows();
    }
    if (!m_layout.rows().isEmpty()) {
        // Counts, names and positions of the rows that stayed may have changed.
        emit dataChanged(index(0), index(int(m_layout.rows().size()) - 1));
    }
    // count() is the layout's row count, so it changes only when removed differs from added.
    if (removed != added) {
        emit countChanged();
    }
}

int FolderRowsModel::rowCount(const QModelIndex& parent) const {
    // Leaves out the hidden rows while a change is being announced. Since the list is flat, a
    // valid parent has no rows.
    return parent.isValid() ? 0 : int(m_layout.rows().size()) - m_gapSize;
}

QVariant FolderRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    // Rows at or after the gap skip the rows not yet announced: with m_gapAt 2 and m_gapSize 3,
    // view row 2 reads layout row 5.
    const int at = index.row() < m_gapAt ? index.row() : index.row() + m_gapSize;
    const FolderTreeLayout::Row& row = m_layout.rows()[at];
    const TreeNode& folder = m_tree[row.folderIndex];
    const TreeNode* card =
        row.kind == FolderTreeLayout::RowKind::Card ? &folder.children[row.cardIndex] : nullptr;
    switch (role) {
        case KindRole:
            switch (row.kind) {
                case FolderTreeLayout::RowKind::Folder:
                    return QStringLiteral("folder");
                case FolderTreeLayout::RowKind::Card:
                    return QStringLiteral("card");
                case FolderTreeLayout::RowKind::Hint:
                    return QStringLiteral("hint");
            }
            return {};
        case FolderIdRole:
            return folder.id;
        case FolderIndexRole:
            return int(row.folderIndex);
        case CardIndexRole:
            return int(row.cardIndex);
        case NameRole:
            // value() yields a default-constructed MetaCard for a card id missing from m_cards.
            return card ? m_cards.value(card->id).title : folder.folderName();
        case DescriptionRole:
            return card ? m_cards.value(card->id).compactContent()
                        : folder.properties.value(QLatin1StringView("description")).toString();
        case CardCountRole:
            // A card row reports its folder's count as well.
            return int(m_layout.listedCount(row.folderIndex));
        case ExpandedRole:
            // Defaults to true, the same rule FolderTreeLayout uses to decide whether a folder is
            // open.
            return folder.properties.value(QLatin1StringView("expanded")).toBool(true);
        case CardIdRole:
            return card ? card->id : QString();
        case LastOfFolderRole:
            return row.lastOfFolder;
        default:
            return {};
    }
}

// The names under which QML delegates read each role.
QHash<int, QByteArray> FolderRowsModel::roleNames() const {
    return {{KindRole, "kind"},
            {FolderIdRole, "folderId"},
            {FolderIndexRole, "folderIndex"},
            {CardIndexRole, "cardIndex"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {CardCountRole, "cardCount"},
            {ExpandedRole, "expanded"},
            {CardIdRole, "cardId"},
            {LastOfFolderRole, "lastOfFolder"}};
}
