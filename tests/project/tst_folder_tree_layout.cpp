/*
 * Tests how the folder screen flattens a project's tree into rows and turns a drag over those rows
 * into a tree move. Trees are written in a short text form and parsed into a project plus the set
 * of card ids the project lists. Rows and trees are written back in the same form, so each case
 * reads as one line. Row layouts, listed-card counts, the changes a row model reports when the
 * tree changes, and card and folder drops applied through the project's reorder methods are all
 * checked.
 */
#include "project/FolderRowsModel.h"
#include "project/FolderTreeLayout.h"
#include "project/Project.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A tree written "A[a,b] B-[c] C[x!]": folders by title (a "-" after it: closed), their card
// ids ("!" after one: not among the project's cards). A bare "*" is a card node at the top.
struct Fixture {
    Project project;
    QSet<QString> listed;
};

Fixture treeOf(const QString& text) {
    Fixture fixture{.project = Project::fromName("P")};
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        if (part == "*") {
            fixture.project.tree.append(TreeNode::metaCard("top"));
            continue;
        }
        const qsizetype open = part.indexOf(u'[');
        QString title = part.left(open);
        const bool closed = title.endsWith(u'-');
        if (closed)
            title.chop(1);
        TreeNode folder = TreeNode::folder(title, {});
        // The folder's id is its title, so cases can address folders by letter.
        folder.id = title;
        if (closed)
            folder.properties.insert("expanded", false);
        // Cuts off the brackets: for "A[a,b]" open is 1 and the size 6, giving mid(2, 3) = "a,b".
        const QString inner = part.mid(open + 1, part.size() - open - 2);
        for (QString id : inner.split(u',', Qt::SkipEmptyParts)) {
            // A card marked with "!" still becomes a node but stays out of the listed set, as a
            // card the project no longer has.
            const bool hidden = id.endsWith(u'!');
            if (hidden)
                id.chop(1);
            else
                fixture.listed.insert(id);
            folder.children.append(TreeNode::metaCard(id));
        }
        fixture.project.tree.append(folder);
    }
    return fixture;
}

// The same form back (without the marks), after a move.
QString describe(const QList<TreeNode>& tree) {
    QStringList parts;
    for (const TreeNode& node : tree) {
        if (!node.isFolder()) {
            parts.append("*");
            continue;
        }
        QStringList ids;
        for (const TreeNode& child : node.children)
            ids.append(child.id);
        parts.append(node.title().value_or("?") + "[" + ids.join(",") + "]");
    }
    return parts.join(" ");
}

// "F" heading, "c:id" card, "h" hint; "." after the last row of a folder.
QString describeRows(const FolderTreeLayout& layout, const QList<TreeNode>& tree) {
    QStringList parts;
    for (const FolderTreeLayout::Row& row : layout.rows()) {
        // folderIndex is a tree index and cardIndex an index into that node's children, unlisted
        // cards counted, so both are looked up in the tree itself.
        const TreeNode& folder = tree[row.folderIndex];
        QString text;
        switch (row.kind) {
            case FolderTreeLayout::RowKind::Folder:
                text = folder.title().value_or("?");
                break;
            case FolderTreeLayout::RowKind::Card:
                text = "c:" + folder.children[row.cardIndex].id;
                break;
            case FolderTreeLayout::RowKind::Hint:
                text = "h";
                break;
        }
        parts.append(text + (row.lastOfFolder ? "." : ""));
    }
    return parts.join(" ");
}

// The rows a model shows, as "kind:name".
QStringList modelRows(const FolderRowsModel& model) {
    QStringList rows;
    for (int i = 0; i < model.rowCount({}); ++i) {
        const QModelIndex at = model.index(i);
        rows.append(model.data(at, FolderRowsModel::KindRole).toString() + ":" +
                    model.data(at, FolderRowsModel::NameRole).toString());
    }
    return rows;
}

QHash<QString, MetaCard> cardsOf(const Fixture& fixture) {
    QHash<QString, MetaCard> cards;
    // Only listed ids get a card, so the model sees the "!" nodes as cards that are missing.
    for (const QString& id : fixture.listed)
        cards.insert(id, MetaCard{.id = id, .title = id});
    return cards;
}

}  // namespace

// The flattened rows and the moves a drag over them makes.
class FolderTreeLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QString>("rows");
        QTest::newRow("open folders") << "A[a,b] B[c]"
                                      << "A c:a c:b. B c:c.";
        QTest::newRow("closed folder shows its heading only") << "A-[a,b] B[c]"
                                                              << "A. B c:c.";
        QTest::newRow("empty open folder shows the hint") << "A[] B-[]"
                                                          << "A h. B.";
        // A folder whose cards are all unlisted counts as empty and shows the hint.
        QTest::newRow("cards not among the project's are left out") << "A[x!,a,y!] B[z!]"
                                                                    << "A c:a. B h.";
        QTest::newRow("a card node at the top is kept but not listed") << "* A[a]"
                                                                       << "A c:a.";
        QTest::newRow("no folders") << ""
                                    << "";
    }
    void rows() {
        QFETCH(QString, tree);
        QFETCH(QString, rows);
        const Fixture fixture = treeOf(tree);
        const FolderTreeLayout layout(fixture.project.tree, fixture.listed);
        QCOMPARE(describeRows(layout, fixture.project.tree), rows);
    }

    void listedCounts() {
        const Fixture fixture = treeOf("A-[a,x!,b] B[]");
        const FolderTreeLayout layout(fixture.project.tree, fixture.listed);
        QCOMPARE(layout.listedCount(0), 2);  // closed folders count their cards too
        QCOMPARE(layout.listedCount(1), 0);
        // headingRow maps a folder's tree index to its heading row. Closed A takes row 0 alone, so
        // B's heading is row 1, and an index past the tree gives -1.
        QCOMPARE(layout.headingRow(1), 1);
        QCOMPARE(layout.headingRow(7), -1);
    }

    // The folder screen's rows after a change: a card taken to another place is one moved row
    // (so the list keeps the rows in view where they are); other changes remove and insert.
    // Either way the rows end as a model made afresh shows them.
    void modelChanges_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("moved");
        QTest::newRow("card down into a later folder") << "A[a,b,c] B[d] C[e,f]"
                                                       << "A[b,c] B[d] C[e,a,f]" << true;
        QTest::newRow("card up into an earlier folder") << "A[a] B[b,c] C[d,e]"
                                                        << "A[e,a] B[b,c] C[d]" << true;
        QTest::newRow("card down in its folder") << "A[a,b,c,d]"
                                                 << "A[b,c,a,d]" << true;
        QTest::newRow("neighbours swapped") << "A[a,b] B[c]"
                                            << "A[b,a] B[c]" << true;
        // The card's leaving brings up A's hint row, and this change is expected as removals and
        // insertions rather than a move.
        QTest::newRow("last card leaves a folder, its hint shows") << "A[a] B[b] C[c]"
                                                                   << "A[] B[b] C[c,a]" << false;
        QTest::newRow("folder closed") << "A[a,b] B[c]"
                                       << "A-[a,b] B[c]" << false;
    }
    void modelChanges() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, moved);
        const Fixture first = treeOf(before);
        const Fixture second = treeOf(after);
        // The tester checks that each signal the model sends agrees with its row counts and
        // indices.
        FolderRowsModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.show(first.project.tree, cardsOf(first));
        // The spies start after the first show, so only the change to the second tree is counted.
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        model.show(second.project.tree, cardsOf(second));
        FolderRowsModel fresh;
        fresh.show(second.project.tree, cardsOf(second));
        // However the change was reported, the rows must match a model filled with the second tree
        // directly.
        QCOMPARE(modelRows(model), modelRows(fresh));
        QCOMPARE(moves.size(), moved ? 1 : 0);
        if (moved)
            QCOMPARE(removals.size(), 0);
    }

    // A drag of a card or a folder, turned into a tree move and applied: the tree after it,
    // and where the drop line shows.
    void drop_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("hover");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("after");  // "" when the drop changes nothing
        QTest::addColumn<int>("indicator");
        // Rows of "A[a,b,c] B[d] C[]": 0 A, 1 a, 2 b, 3 c, 4 B, 5 d, 6 C, 7 hint.
        QString tree = "A[a,b,c] B[d] C[]";
        // indicatorRow is the row the drop line is drawn above: the lower half of b puts a after
        // b, so the line is before row 3 (c).
        QTest::newRow("down within a folder, lower half")
            << "card" << tree << 1 << 2 << false << "A[b,a,c] B[d] C[]" << 3;
        // The upper half of b would put a where it already is, so there is no move.
        QTest::newRow("down within a folder, upper half of the next is no move")
            << "card" << tree << 1 << 2 << true << "" << -1;
        QTest::newRow("onto itself is no move") << "card" << tree << 2 << 2 << false << "" << -1;
        QTest::newRow("up within a folder")
            << "card" << tree << 3 << 1 << true << "A[c,a,b] B[d] C[]" << 1;
        QTest::newRow("to the end of a folder")
            << "card" << tree << 1 << 3 << false << "A[b,c,a] B[d] C[]" << 4;
        // Any part of a folder's heading drops the card at that folder's top, with the line above
        // its first card row.
        QTest::newRow("onto another folder's heading: its top")
            << "card" << tree << 2 << 4 << false << "A[a,c] B[b,d] C[]" << 5;
        QTest::newRow("after another folder's card")
            << "card" << tree << 1 << 5 << false << "A[b,c] B[d,a] C[]" << 6;
        // In an empty folder the line sits above the hint row itself.
        QTest::newRow("into an empty folder by its hint")
            << "card" << tree << 3 << 7 << true << "A[a,b] B[d] C[c]" << 7;
        QTest::newRow("onto its own heading: to the top")
            << "card" << tree << 3 << 0 << true << "A[c,a,b] B[d] C[]" << 1;
        QTest::newRow("a folder is no card source") << "card" << tree << 0 << 5 << true << "" << -1;
        QTest::newRow("outside the rows") << "card" << tree << 1 << 99 << true << "" << -1;
        // Card nodes that are not listed keep their places around the move.
        QTest::newRow("hidden nodes between")
            << "card"
            << "A[a,x!,b] B[]" << 1 << 2 << false << "A[x,b,a] B[]" << 3;
        // A closed folder has no card rows, so the line goes below its heading at row 4, one past
        // the last row.
        QTest::newRow("onto a closed folder's heading")
            << "card"
            << "A[a,b] B-[c]" << 1 << 3 << true << "A[b] B[a,c]" << 4;
        // Rows of "A[a] B[b] C[]": 0 A, 1 a, 2 B, 3 b, 4 C, 5 hint.
        tree = "A[a] B[b] C[]";
        // A folder dropped on the upper half of a heading goes before that folder, with the line
        // above the heading.
        QTest::newRow("above another folder")
            << "folder" << tree << 4 << 0 << true << "C[] A[a] B[b]" << 0;
        // Below a heading, or over its card or hint rows, a folder drops after that whole folder;
        // the line sits above the next heading, row 4.
        QTest::newRow("below a heading: after that folder")
            << "folder" << tree << 0 << 2 << false << "B[b] A[a] C[]" << 4;
        QTest::newRow("over a card: after its folder")
            << "folder" << tree << 0 << 3 << true << "B[b] A[a] C[]" << 4;
        // After the last folder the line is at row 6, one past the last row.
        QTest::newRow("to the end") << "folder" << tree << 0 << 5 << false << "B[b] C[] A[a]" << 6;
        // Just above B is right after A, where A already stands.
        QTest::newRow("just above the next folder is no move")
            << "folder" << tree << 0 << 2 << true << "" << -1;
        QTest::newRow("within itself is no move")
            << "folder" << tree << 2 << 3 << false << "" << -1;
        QTest::newRow("a card is no folder source")
            << "folder" << tree << 1 << 4 << true << "" << -1;
        // A card node at the top keeps its tree position; folder positions count it.
        QTest::newRow("past a top-level card node")
            << "folder"
            << "A[a] * B[]" << 0 << 2 << false << "* B[] A[a]" << 4;
    }
    void drop() {
        QFETCH(QString, what);
        QFETCH(QString, tree);
        QFETCH(int, source);
        QFETCH(int, hover);
        QFETCH(bool, upper);
        QFETCH(QString, after);
        QFETCH(int, indicator);
        Fixture fixture = treeOf(tree);
        const FolderTreeLayout layout(fixture.project.tree, fixture.listed);
        bool valid = false;
        qsizetype indicatorRow = -1;
        if (what == "card") {
            const FolderTreeLayout::CardDrop drop = layout.dropCard(source, hover, upper);
            valid = drop.valid;
            indicatorRow = drop.indicatorRow;
            // The drop's indices are tree positions with unlisted nodes included: in "A[a,x!,b]",
            // a moves from child 0 to child 2, behind b, with x staying ahead.
            if (valid)
                fixture.project.onCardReorder(drop.oldItemIndex, drop.oldListIndex,
                                              drop.newItemIndex, drop.newListIndex);
        } else {
            // Tree indices count a top-level card node, so in "A[a] * B[]" moving A behind B is a
            // move from 0 to 2, after which the node comes first.
            const FolderTreeLayout::FolderDrop drop = layout.dropFolder(source, hover, upper);
            valid = drop.valid;
            indicatorRow = drop.indicatorRow;
            if (valid)
                fixture.project.onFolderReorder(drop.oldIndex, drop.newIndex);
        }
        // A drop is valid exactly when the row names a resulting tree.
        QCOMPARE(valid, !after.isEmpty());
        // Invalid drops end here, so their indicator values are never compared.
        if (!valid)
            return;
        QCOMPARE(indicatorRow, indicator);
        QCOMPARE(describe(fixture.project.tree), after);
    }
};

QTEST_GUILESS_MAIN(FolderTreeLayoutTest)
#include "tst_folder_tree_layout.moc"
