/*
 * Tests CardLinks, the list of a card's links, on short forms from CardTitles.h. Copies share
 * storage until one is changed, and appends grow past reserved room even when the appended entry
 * is the list's own. removeIf asks each entry once and detaches only when it removes something;
 * equality and list conversion are checked too. isSharedWith shows whether a write detached a
 * copy, and titlesOf turns lists back into titles for comparison.
 */
#include "CardTitles.h"
#include "model/CardLinks.h"

#include <QTest>

class CardLinksTest : public QObject {
    Q_OBJECT

private slots:
    void copiesShareUntilOneChanges() {
        const CardLinks original = linksOf({"a", "b"});
        CardLinks copy = original;
        QVERIFY(copy.isSharedWith(original));

        // The append detaches copy, so original keeps its two titles.
        copy.append(shortFormOf("c"));
        QVERIFY(!copy.isSharedWith(original));
        QCOMPARE(titlesOf(original), (QStringList{"a", "b"}));
        QCOMPARE(titlesOf(copy), (QStringList{"a", "b", "c"}));

        CardLinks cleared = original;
        cleared.clear();
        QVERIFY(cleared.isEmpty());
        QCOMPARE(original.size(), 2);

        CardLinks moved = std::move(copy);
        QCOMPARE(moved.size(), 3);
        QVERIFY(copy.isEmpty());  // NOLINT: a moved-from list is empty
    }

    void appendingGrowsPastReservedRoom() {
        CardLinks list;
        list.reserve(2);
        for (int i = 0; i < 50; ++i) {
            list.append(shortFormOf(QString::number(i)));
        }
        QCOMPARE(list.size(), 50);
        QCOMPARE(list.first().title(), QStringLiteral("0"));
        QCOMPARE(list.last().title(), QStringLiteral("49"));

        // An entry of the list itself, appended while the list has to grow.
        CardLinks self = linksOf({"x"});
        // The second append reads the entry the first one added, at index 1.
        self.append(self.first());
        self.append(self.at(1));
        QCOMPARE(titlesOf(self), (QStringList{"x", "x", "x"}));
    }

    void removeIf_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("none") << QStringList{"a", "b"} << "z" << QStringList{"a", "b"};
        QTest::newRow("first") << QStringList{"a", "b", "c"} << "a" << QStringList{"b", "c"};
        QTest::newRow("middle and last")
            << QStringList{"a", "b", "c", "b"} << "b" << QStringList{"a", "c"};
        QTest::newRow("all") << QStringList{"b", "b"} << "b" << QStringList{};
        QTest::newRow("empty") << QStringList{} << "b" << QStringList{};
    }

    void removeIf() {
        QFETCH(QStringList, titles);
        QFETCH(QString, gone);
        QFETCH(QStringList, kept);

        CardLinks list = linksOf(titles);
        // before shares storage with list, so the check on its titles shows that removeIf leaves a
        // shared copy unchanged.
        const CardLinks before = list;
        int calls = 0;
        const qsizetype removed = list.removeIf([&](const MetaCardReference& entry) {
            ++calls;
            return entry.title() == gone;
        });
        QCOMPARE(titlesOf(list), kept);
        QCOMPARE(removed, titles.size() - kept.size());
        QCOMPARE(calls, titles.size());  // each entry asked once
        QCOMPARE(titlesOf(before), titles);
        // With nothing removed the list stays shared; any removal detaches it.
        QCOMPARE(list.isSharedWith(before), removed == 0);
    }

    void equalityAndListForm() {
        const CardLinks a = linksOf({"a", "b"});
        QVERIFY(a == linksOf({"a", "b"}));
        QVERIFY(a != linksOf({"b", "a"}));
        QVERIFY(a != linksOf({"a"}));
        // A default list equals one built from an empty braced list.
        QVERIFY(CardLinks() == CardLinks({}));
        QCOMPARE(a.titles(), (QStringList{"a", "b"}));
        QVERIFY(a.contains(shortFormOf("b")));
        // contains compares more than the id: "id-b" with title "B" is not the entry "id-b" titled
        // "b".
        QVERIFY(!a.contains(MetaCardReference("id-b", "B")));

        const QList<MetaCardReference> list = a.toList();
        QCOMPARE(list.size(), 2);
        QVERIFY(CardLinks(list) == a);
        QVERIFY((CardLinks{shortFormOf("a"), shortFormOf("b")}) == a);
    }
};

QTEST_GUILESS_MAIN(CardLinksTest)
#include "CardLinksTest.moc"
