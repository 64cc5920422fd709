/*
 * Tests the project's folder tree: reading and writing the JSON text it is stored as, folder and
 * card edits and moves, syncing the tree with the project's card list, and the Markdown export.
 * Trees are built from folders whose ids run f0, f1, ... and compared through a one-line text of
 * titles and card ids, so a failing check shows the whole tree. Several cases follow the title of
 * the folder for new cards, which can be changed at run time.
 */
#include "project/MetaCardProject.h"
#include "project/Project.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace {

// Builds a folder with one card node per id; an empty title leaves the title property out, so the
// folder reads as untitled.
TreeNode folderOf(const QString& id, const QString& title, const QStringList& cardIds) {
    TreeNode folder{.type = TreeNode::kFolder, .id = id};
    if (!title.isEmpty())
        folder.properties.insert("title", title);
    for (const QString& cardId : cardIds)
        folder.children.append(TreeNode::metaCard(cardId));
    return folder;
}

// "title[card,card] | title[...]", folders in order.
QString describe(const QList<TreeNode>& tree) {
    QStringList parts;
    for (const TreeNode& node : tree) {
        QStringList ids;
        for (const TreeNode& child : node.children)
            ids.append(child.id);
        // A node without a title shows as "-", whether it is an untitled folder or a card node.
        parts.append(node.title().value_or("-") + "[" + ids.join(",") + "]");
    }
    return parts.join(" | ");
}

// A project whose tree is described as {title, card ids} per folder.
Project projectWith(const QList<std::pair<QString, QStringList>>& folders) {
    Project project = Project::fromName("P");
    int n = 0;
    for (const auto& [title, ids] : folders)
        project.tree.append(folderOf(QString("f%1").arg(n++), title, ids));
    return project;
}

}  // namespace

class ProjectTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after every test function. The new-added title is set on TreeNode as a whole
    // and two tests change it, so without this later tests would see the changed title.
    void cleanup() { TreeNode::setNewAddedTitle("New added"); }

    void storedTreeRoundTrip() {
        const QString stored =
            R"([{"id":"f","type":"folder","properties":{"title":"F","expanded":false},)"
            R"("children":[{"id":"c","type":"meta_card","properties":{},"children":[]}]}])";
        Project project{.id = "p", .name = "P"};
        project.tree = project.readTree(stored);
        QCOMPARE(project.tree.size(), 1);
        QCOMPARE(project.tree[0].folderName(), "F");
        QCOMPARE(project.tree[0].children[0].id, "c");
        QCOMPARE(project.tree[0].children[0].type, TreeNode::kMetaCard);
        // Written back with the keys in their order: id, type, properties, children.
        QCOMPARE(project.treeText(),
                 R"([{"id":"f","type":"folder","properties":{"expanded":false,"title":"F"},)"
                 R"("children":[{"id":"c","type":"meta_card","properties":{},"children":[]}]}])");
    }

    void unknownShapesAreKept() {
        // A card at the top, a folder inside a folder, an unknown type, escapes in texts.
        const QString stored =
            R"([{"id":"top","type":"meta_card","properties":{},"children":[]},)"
            R"({"id":"f","type":"folder","properties":{"title":"a \u0022q\u0022\n\u005c","n":[1,{"x":null}]},)"
            R"("children":[{"id":"inner","type":"folder","properties":{"title":"I"},"children":)"
            R"([{"id":"c","type":"meta_card","properties":{},"children":[]}]},)"
            R"({"id":"w","type":"widget","properties":{},"children":[]}]}])";
        Project project{.id = "p"};
        project.tree = project.readTree(stored);
        // Compared as parsed JSON, so the escapes in the title need not come back spelled the same
        // way, while every node and value must survive, unknown keys and types included.
        const QString written = project.treeText();
        QCOMPARE(QJsonDocument::fromJson(written.toUtf8()),
                 QJsonDocument::fromJson(stored.toUtf8()));
        QCOMPARE(project.readTree(written), project.tree);

        // Syncing touches only card nodes inside folders.
        Project synced = project;
        synced.syncTreeWithCards({"c", "top"});
        // Neither c, one folder deeper, nor the card node at the top counts as placed, so both go
        // into a new-added folder in front. The top node itself stays, showing as "-[]".
        QCOMPARE(describe(synced.tree), "New added[c,top] | -[] | a \"q\"\n\\[inner,w]");
        QCOMPARE(synced.tree[2].children[0].children.size(), 1);
    }

    void nodeWithoutIdGetsAFreshIdAtEveryRead() {
        const QString stored = R"([{"type":"folder","children":[{"type":"meta_card"}]}])";
        const Project project;
        const QList<TreeNode> first = project.readTree(stored);
        const QList<TreeNode> second = project.readTree(stored);
        // A generated id is 21 characters long, the same length a new project's id has.
        QCOMPARE(first[0].id.size(), 21);
        QVERIFY(first[0].id != second[0].id);
        QVERIFY(first[0].properties.isEmpty());
        QCOMPARE(first[0].children.size(), 1);
        QVERIFY(first[0].children[0].children.isEmpty());
    }

    void unreadableTreeReadsAsEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "[{\"id\": ";
        QTest::newRow("an object") << R"({"id":"f","type":"folder"})";
        QTest::newRow("element not an object") << "[1]";
        QTest::newRow("node without type") << R"([{"id":"f"}])";
        QTest::newRow("children not an array") << R"([{"type":"folder","children":{}}])";
        // One bad node deep in the tree empties the whole result, not just that node.
        QTest::newRow("nested properties wrong")
            << R"([{"type":"folder","children":[{"type":"meta_card","properties":[]}]}])";
    }

    void unreadableTreeReadsAsEmpty() {
        QFETCH(QString, stored);
        // The warning names the project by id and name. QTest fails the row if no such message
        // arrives, so each case also proves the warning is logged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Project p \\(P\\): the folder tree"));
        const Project project{.id = "p", .name = "P"};
        QVERIFY(project.readTree(stored).isEmpty());
    }

    void emptyTreeTextIsQuietlyEmpty() {
        const Project project{.id = "p"};
        // Empty text needs no ignoreMessage, unlike the unreadable cases, and an empty tree is
        // written as an empty array.
        QVERIFY(project.readTree("").isEmpty());
        QCOMPARE(project.treeText(), "[]");
    }

    void folderName() {
        TreeNode folder = TreeNode::folder("F", "");
        QCOMPARE(folder.folderName(), "F");
        folder.properties.remove("title");
        // With the title property gone, the name falls back to the current new-added title and
        // follows later changes to it.
        QCOMPARE(folder.folderName(), "New added");
        TreeNode::setNewAddedTitle("新添加");
        QCOMPARE(folder.folderName(), "新添加");
        // A card node has no folder name: folderName throws std::logic_error rather than returning
        // a fallback.
        try {
            (void)TreeNode::metaCard("c").folderName();
            QFAIL("a card node has no folder name");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString(e.what()),
                     "This treeNode doesn't belong to folder type, cant get folderName");
        }
    }

    void newProject() {
        const QDateTime before = QDateTime::currentDateTime();
        const Project project = Project::fromName("  Plan  ");
        QCOMPARE(project.name, "Plan");
        QCOMPARE(project.id.size(), 21);
        QCOMPARE(project.count, 0);
        QVERIFY(project.tree.isEmpty());
        QVERIFY(project.createdAt >= before && project.updatedAt == project.createdAt);

        const QJsonObject json = project.toJson();
        // QJsonObject keeps its keys sorted, so this lists exactly the six keys of a project's
        // JSON.
        QCOMPARE(json.keys(),
                 (QStringList{"count", "createdAt", "id", "name", "tree", "updatedAt"}));
        QVERIFY(json.value("tree").isArray());
    }

    void folderEditing() {
        Project project = projectWith({{"A", {"1", "2"}}, {"B", {"3"}}});
        project.addNewFolder("N", "d");
        QCOMPARE(describe(project.tree), "N[] | A[1,2] | B[3]");
        QCOMPARE(project.tree[0].properties.value("description").toString(), "d");
        QVERIFY(project.tree[0].id != project.tree[1].id);

        // Folders are found by id, not position: f1 was B, which is now at index 2 after the
        // insert.
        project.editFolder("f1", "B2", "desc");
        QCOMPARE(project.tree[2].folderName(), "B2");
        QCOMPARE(project.tree[2].properties.value("description").toString(), "desc");

        // Closing a folder stores expanded as a false JSON value; f0 is A, now at index 1.
        project.setFolderExpansion("f0", false);
        QCOMPARE(project.tree[1].properties.value("expanded"), QJsonValue(false));

        const QList<TreeNode> before = project.tree;
        project.removeEmptyFolder("nope");
        QCOMPARE(project.tree, before);
        project.removeEmptyFolder(project.tree[0].id);
        QCOMPARE(describe(project.tree), "A[1,2] | B2[3]");
    }

    void reorder() {
        Project project = projectWith({{"A", {"1", "2", "3"}}, {"B", {"4"}}, {"C", {}}});
        // A folder move takes the old index and the index in the final order, so A going from 0 to
        // 2 ends last.
        project.onFolderReorder(0, 2);
        QCOMPARE(describe(project.tree), "B[4] | C[] | A[1,2,3]");
        project.onFolderReorder(2, 0);
        QCOMPARE(describe(project.tree), "A[1,2,3] | B[4] | C[]");

        // The arguments are the card's index and folder index before the move, then its index and
        // folder index after it. Here card 1 goes from index 0 to index 2 within A.
        project.onCardReorder(0, 0, 2, 0);  // within a folder
        QCOMPARE(describe(project.tree), "A[2,3,1] | B[4] | C[]");
        project.onCardReorder(1, 0, 1, 1);  // to another folder, after its card
        QCOMPARE(describe(project.tree), "A[2,1] | B[4,3] | C[]");
        project.onCardReorder(0, 1, 0, 2);  // into an empty folder
        QCOMPARE(describe(project.tree), "A[2,1] | B[3] | C[4]");

        // Positions outside the tree change nothing.
        project.onFolderReorder(3, 0);
        // Each call names a place that does not exist. A has two cards, so neither card index 5
        // nor final position 2 in A fits, and there is no folder 7.
        project.onCardReorder(5, 0, 0, 1);
        project.onCardReorder(0, 0, 2, 0);
        project.onCardReorder(0, 0, 0, 7);
        QCOMPARE(describe(project.tree), "A[2,1] | B[3] | C[4]");

        project.tree[1].children.append(TreeNode::metaCard("1"));
        project.tree[1].children.append(TreeNode::metaCard("1"));
        // A and B both hold a card 1, and B holds two of them. One is removed from each folder,
        // which leaves one copy in B.
        project.deleteMetaCardFromFolder("1");
        QCOMPARE(describe(project.tree), "A[2] | B[3,1] | C[4]");
    }

    void sync_data() {
        using Tree = QList<std::pair<QString, QStringList>>;
        QTest::addColumn<Tree>("tree");
        QTest::addColumn<QStringList>("cardIds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << Tree{} << QStringList{} << "";
        QTest::newRow("first opening")
            << Tree{} << QStringList{"a", "b", "c"} << "New added[a,b,c]";
        QTest::newRow("no cards left")
            << Tree{{"A", {"a"}}, {"B", {"b", "c"}}} << QStringList{} << "A[] | B[]";
        QTest::newRow("nothing new")
            << Tree{{"A", {"b"}}, {"B", {"a"}}} << QStringList{"a", "b"} << "A[b] | B[a]";
        // Cards missing from every folder, e and f, are put in front of the first folder carrying
        // the new-added title, in the card list's order. That folder moves to the front, and the
        // second such folder is left alone.
        QTest::newRow("new cards join the new-added folder, which moves up")
            << Tree{{"A", {"a"}}, {"B", {"b"}}, {"New added", {"c"}}, {"New added", {"d"}}}
            << QStringList{"a", "e", "b", "c", "f", "d"}
            << "New added[e,f,c] | A[a] | B[b] | New added[d]";
        QTest::newRow("deleted card leaves, empty folder stays")
            << Tree{{"A", {"a"}}, {"B", {"b"}}} << QStringList{"b"} << "A[] | B[b]";
        QTest::newRow("new-added folder made when missing")
            << Tree{{"A", {"a"}}} << QStringList{"x", "a", "x"} << "New added[x] | A[a]";
        // An untitled folder's name falls back to the new-added title, yet only a stored title is
        // matched, so a new folder is made.
        QTest::newRow("untitled folder is not the new-added one")
            << Tree{{"", {}}, {"A", {}}} << QStringList{"x"} << "New added[x] | -[] | A[]";
    }

    void sync() {
        using Tree = QList<std::pair<QString, QStringList>>;
        QFETCH(Tree, tree);
        QFETCH(QStringList, cardIds);
        QFETCH(QString, expected);
        Project project = projectWith(tree);
        project.syncTreeWithCards(cardIds);
        QCOMPARE(describe(project.tree), expected);
        // A folder made from an empty tree carries only its title, with no description or
        // expansion state.
        if (!project.tree.isEmpty() && tree.isEmpty())
            QCOMPARE(project.tree[0].properties.keys(), QStringList{"title"});
    }

    void syncAfterLanguageChange() {
        Project project = projectWith({{"New added", {"a"}}});
        // After the title changes, the folder titled in the old one no longer matches, so b gets a
        // new folder and a stays where it is.
        TreeNode::setNewAddedTitle("新添加");
        project.syncTreeWithCards({"a", "b"});
        QCOMPARE(describe(project.tree), "新添加[b] | New added[a]");
        project.syncTreeWithCards({"a", "b", "c"});
        QCOMPARE(describe(project.tree), "新添加[c,b] | New added[a]");
    }

    void markdown() {
        const QHash<QString, MetaCard> cards{
            {"t", MetaCard{.id = "t", .title = "T", .content = "B"}},
            {"u", MetaCard{.id = "u", .title = "U", .content = "C\nD"}}};
        Project project = projectWith({{"F", {"t"}}});
        project.tree[0].properties.insert("description", "");
        // An empty description writes nothing. The project name, folder titles and card titles
        // become headings of levels 1 to 3, each followed by a blank line.
        QCOMPARE(project.toMarkdown(cards), "# P\n\n## F\n\n### T\n\nB");

        project.tree.append(TreeNode::folder("G", "about g"));
        // A card id missing from the given cards is skipped, and a folder's description comes
        // right after its heading.
        project.tree[1].children = {TreeNode::metaCard("gone"), TreeNode::metaCard("u")};
        QCOMPARE(project.toMarkdown(cards),
                 "# P\n\n## F\n\n### T\n\nB\n\n## G\n\nabout g\n\n### U\n\nC\nD");
    }
};

QTEST_GUILESS_MAIN(ProjectTest)
#include "ProjectTest.moc"
