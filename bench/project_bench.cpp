// A large project: 5,000 cards filed in 200 folders. Measures the folder screen's work on it,
// each next to a floor measured in the same run:
//   syncTreeWithCards, every card filed      floor: a set of the card ids and one look-up per
//                                            card node (what any check of the tree must do)
//   syncTreeWithCards, 250 cards joined and  the same floor
//     250 left
//   toMarkdown                               floor: joining the same headings and bodies,
//                                            prepared beforehand, into one text
//   the folder screen's rows                 the same floor as the syncs
//   (FolderTreeLayout, all folders open)
// Times are the thread's CPU time, median of several rounds.

#include "BenchBodies.h"
#include "BenchSupport.h"
#include "model/MetaCard.h"
#include "project/FolderTreeLayout.h"
#include "project/Project.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <cstdio>

namespace {

constexpr int kCards = 5000;
constexpr int kFolders = 200;
constexpr int kChanged = 250;

void report(const char* name, double seconds, double floor) {
    std::printf("%-44s %8.3f ms   floor %8.3f ms   ratio %.2fx\n", name, seconds * 1e3, floor * 1e3,
                seconds / floor);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = BenchSupport::roundsOption(argc, argv, 15);

    QStringList ids;
    QHash<QString, MetaCard> cards;
    for (int i = 0; i < kCards; ++i) {
        MetaCard card{.title = QStringLiteral("Card %1").arg(i),
                      .content = makeBenchBody(200 + (i % 7) * 120, i)};
        ids.append(card.id);
        cards.insert(card.id, card);
    }
    Project filed = Project::fromName(QStringLiteral("Large"));
    for (int f = 0; f < kFolders; ++f) {
        TreeNode folder =
            TreeNode::folder(QStringLiteral("Folder %1").arg(f),
                             f % 2 ? QStringLiteral("About folder %1").arg(f) : QString());
        for (int i = f; i < kCards; i += kFolders) {
            folder.children.append(TreeNode::metaCard(ids[i]));
        }
        filed.tree.append(folder);
    }
    std::printf("%d cards in %d folders, %d rounds\n", kCards, kFolders, rounds);

    // The floor of the tree's checks: a set of the ids and one look-up per card node.
    qsizetype found = 0;
    const double setFloor = BenchSupport::medianCpuSeconds(
        rounds, [] {},
        [&] {
            QSet<QString> set;
            set.reserve(ids.size());
            for (const QString& id : ids) {
                set.insert(id);
            }
            for (const TreeNode& folder : filed.tree) {
                for (const TreeNode& node : folder.children) {
                    found += set.contains(node.id) ? 1 : 0;
                }
            }
        });

    Project work;
    const double syncSame = BenchSupport::medianCpuSeconds(
        rounds, [&] { work = filed; }, [&] { work.syncTreeWithCards(ids); });
    report("syncTreeWithCards, all filed", syncSame, setFloor);

    // 250 cards left the project and 250 new ones joined.
    QStringList changed = ids.mid(kChanged);
    for (int i = 0; i < kChanged; ++i) {
        changed.append(QStringLiteral("joined-%1").arg(i));
    }
    const double syncChanged = BenchSupport::medianCpuSeconds(
        rounds, [&] { work = filed; }, [&] { work.syncTreeWithCards(changed); });
    report("syncTreeWithCards, 250 joined, 250 left", syncChanged, setFloor);

    // toMarkdown against joining the same blocks, made beforehand.
    QStringList blocks{QStringLiteral("# Large")};
    for (const TreeNode& folder : filed.tree) {
        blocks.append(QStringLiteral("## ") + folder.folderName());
        const QString description =
            folder.properties.value(QStringLiteral("description")).toString();
        if (!description.isEmpty()) {
            blocks.append(description);
        }
        for (const TreeNode& node : folder.children) {
            blocks.append(QStringLiteral("### ") + cards[node.id].title);
            blocks.append(cards[node.id].content);
        }
    }
    qsizetype length = 0;
    const double joinFloor = BenchSupport::medianCpuSeconds(
        rounds, [] {}, [&] { length += blocks.join(QStringLiteral("\n\n")).size(); });
    const double markdown = BenchSupport::medianCpuSeconds(
        rounds, [] {}, [&] { length += filed.toMarkdown(cards).size(); });
    report("toMarkdown", markdown, joinFloor);

    QSet<QString> listed(ids.begin(), ids.end());
    qsizetype rows = 0;
    const double layout = BenchSupport::medianCpuSeconds(
        rounds, [] {}, [&] { rows += FolderTreeLayout(filed.tree, listed).rows().size(); });
    report("folder screen rows", layout, setFloor);

    std::printf("(checks: %lld %lld %lld)\n", static_cast<long long>(found),
                static_cast<long long>(length), static_cast<long long>(rows));
    return 0;
}
