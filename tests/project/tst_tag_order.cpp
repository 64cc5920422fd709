/*
 * Checks TagOrder's two functions with data-driven rows. The first is arrange, which the rows
 * require to list pinned tags first in pin order and to drop tags that have no cards. The second
 * is pinIndexAfterMove, which turns a drag among the shown pinned rows into an index for the
 * stored pin list. tagsOf builds tags from short "name:count" strings, and shown turns results
 * back into strings, so each row reads as plain text. The second test also replays the reorder
 * itself and compares the stored list that results.
 */
#include "project/TagOrder.h"

#include <QTest>

namespace {

// "a:2" is the tag a with two cards; the id is the name.
QList<Tag> tagsOf(const QStringList& specs) {
    QList<Tag> tags;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(u':');
        // Id and name are both the text before the colon, so pins and expected names refer to the
        // same string; "b:0" gives a tag b with count 0.
        tags.append({.id = parts[0], .name = parts[0], .count = parts[1].toLongLong()});
    }
    return tags;
}

// "a" unpinned, "*a" pinned.
QStringList shown(const QList<ListedTag>& listed) {
    QStringList out;
    for (const ListedTag& entry : listed) {
        // The "*" prefix lets one string list carry both order and pin state, so "*c" and "c"
        // compare as different.
        out.append((entry.pinned ? QStringLiteral("*") : QString()) + entry.tag.name);
    }
    return out;
}

}  // namespace

class TagOrderTest : public QObject {
    Q_OBJECT
private slots:
    void arrange_data() {
        QTest::addColumn<QStringList>("tags");  // in the store's order
        QTest::addColumn<QStringList>("pins");
        QTest::addColumn<QStringList>("expected");
        const QStringList abcd{"a:1", "b:2", "c:3", "d:4"};
        QTest::newRow("no pins: the store's order")
            << abcd << QStringList{} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("pins first in pin order, the rest keep theirs")
            << abcd << QStringList{"c", "a"} << QStringList{"*c", "*a", "b", "d"};
        // b and d have count 0, so both vanish even though d is pinned; c stays pinned and a
        // follows, giving "*c", "a".
        QTest::newRow("tags without cards leave no gap, pinned or not")
            << QStringList{"a:1", "b:0", "c:3", "d:0"} << QStringList{"d", "c"}
            << QStringList{"*c", "a"};
        // Unknown ids, the empty one included, produce nothing and do not shift the pins that do
        // match.
        QTest::newRow("pins naming no tag are skipped")
            << abcd << QStringList{"gone", "b", "", "also gone"}
            << QStringList{"*b", "a", "c", "d"};
        // The second "b" is ignored, so b keeps the place of its first pin.
        QTest::newRow("a pin repeated shows once")
            << abcd << QStringList{"b", "a", "b"} << QStringList{"*b", "*a", "c", "d"};
        // An empty tag list yields an empty result whatever the pins.
        QTest::newRow("no tags") << QStringList{} << QStringList{"a"} << QStringList{};
    }
    void arrange() {
        QFETCH(QStringList, tags);
        QFETCH(QStringList, pins);
        QFETCH(QStringList, expected);
        QCOMPARE(shown(TagOrder::arrange(tagsOf(tags), pins)), expected);
    }

    // The index handed to the pin list's reorder (which removes the id, then inserts it there)
    // must give the order the rows show, with hidden pins kept in their places.
    void pinIndexAfterMove_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");  // the pinned rows after the drag
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("result");  // the stored list after the reorder
        QTest::newRow("up to the front") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"}
                                         << "c" << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("down to the end") << QStringList{"a", "b", "c"} << QStringList{"b", "c", "a"}
                                         << "a" << 2 << QStringList{"b", "c", "a"};
        QTest::newRow("down by one") << QStringList{"a", "b", "c"} << QStringList{"b", "a", "c"}
                                     << "a" << 1 << QStringList{"b", "a", "c"};
        QTest::newRow("dropped where it was")
            << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << "b" << 1
            << QStringList{"a", "b", "c"};
        // Removing c from a,x,b,y,c gives a,x,b,y, and inserting at 0 gives c,a,x,b,y, so x and y
        // stay between the same neighbours.
        QTest::newRow("hidden pins keep their places")
            << QStringList{"a", "x", "b", "y", "c"} << QStringList{"c", "a", "b"} << "c" << 0
            << QStringList{"c", "a", "x", "b", "y"};
        // Removing a from a,x,b leaves x,b, and index 2 puts a after b, matching the shown order
        // b,a.
        QTest::newRow("past a hidden pin") << QStringList{"a", "x", "b"} << QStringList{"b", "a"}
                                           << "a" << 2 << QStringList{"x", "b", "a"};
        // -1 marks an id that is not among the listed pins, and the reorder below is then skipped.
        QTest::newRow("not a listed pin")
            << QStringList{"a", "b"} << QStringList{"a", "b"} << "z" << -1 << QStringList{"a", "b"};
    }
    void pinIndexAfterMove() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        QFETCH(QString, id);
        QFETCH(int, index);
        QFETCH(QStringList, result);
        QCOMPARE(TagOrder::pinIndexAfterMove(stored, listed, id), index);
        // The reorder is replayed only for a real index, exactly as the pin list's reorder would
        // apply it: remove, then insert.
        if (index >= 0) {
            QStringList reordered = stored;
            reordered.removeOne(id);
            reordered.insert(index, id);
            QCOMPARE(reordered, result);
        }
    }
};

QTEST_GUILESS_MAIN(TagOrderTest)
#include "tst_tag_order.moc"
