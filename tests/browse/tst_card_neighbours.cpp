/*
 * Checks, through Qt Test data-driven cases, which neighbour cards the browse views show for a
 * card: the sidebar list from SidebarCards, the column layout from CardMapColumns and what a tap
 * on a card does to it, and the info lines and copy forms from CardInfo. Each case builds a family
 * with familyOf from CardSpec entries, each with a title, parent titles and a body with [[...]]
 * marks. The cards go into a MetaCardMap, and cardTitled picks cards out by title. Results are
 * compared as lists of titles, and each _data slot fills the rows that QFETCH reads in the slot of
 * the same name.
 */
#include "CardFamily.h"
#include "browse/CardInfo.h"
#include "browse/CardMapColumns.h"
#include "browse/SidebarCards.h"

#include <QTest>

namespace {

// Turns each column into its list of titles; the call is qualified with :: because, inside this
// namespace, this overload hides the global titlesOf that takes one list of cards, so an
// unqualified call would not find it.
QList<QStringList> titlesOf(const CardMapColumns::Columns& columns) {
    QList<QStringList> titles;
    for (const QList<MetaCard>& column : columns) {
        titles.append(::titlesOf(column));
    }
    return titles;
}

}  // namespace

class TestCardNeighbours : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a family and the sidebar titles expected for the card titled Me. The first
    // row fixes the group order: parents in the order Me lists them (P2 before P1), then siblings,
    // then cards Me references, then children, then cards whose bodies mark Me. The siblings come
    // out as Sib a before sib b, although the family lists sib b first.
    void sidebarOrder_data() {
        QTest::addColumn<QList<CardSpec>>("family");
        QTest::addColumn<QStringList>("expected");
        // The card shown is always "Me".
        QTest::newRow("parents, siblings, references, children, backlinks")
            << QList<CardSpec>{{"P2"},
                               {"P1"},
                               {"Me", {"P2", "P1"}, "see [[R]]"},
                               {"sib b", {"P1"}},
                               {"Sib a", {"P2"}},
                               {"R"},
                               {"Kid", {"Me"}},
                               {"Fan", {}, "[[Me]]"}}
            << QStringList{"P2", "P1", "Sib a", "sib b", "R", "Kid", "Fan"};
        // References follow their first mark in the body, not the family order: B is marked before
        // A.
        QTest::newRow("references in the order the body names them")
            << QList<CardSpec>{{"A"}, {"B"}, {"Me", {}, "first [[B]], then [[A]]"}}
            << QStringList{"B", "A"};
        // A repeated mark adds nothing: the second [[A]] is dropped, leaving four titles for five
        // marks.
        QTest::newRow("four references")
            << QList<CardSpec>{{"A"},
                               {"B"},
                               {"C"},
                               {"D"},
                               {"Me", {}, "[[C]] [[A]] [[D]] [[B]] [[A]]"}}
            << QStringList{"C", "A", "D", "B"};
        // [[ A ]] counts as a mark of A, so the later [[A]] is a duplicate and A appears once,
        // after B.
        QTest::newRow("a mark with blanks matches the trimmed title")
            << QList<CardSpec>{{"A"}, {"B"}, {"Me", {}, "[[B]] [[ A ]] [[A]]"}}
            << QStringList{"B", "A"};
        // Both has parents P and Me, so it is a sibling and also a child of Me; only the sibling
        // place is kept.
        QTest::newRow("a sibling that is also a child is listed once, as a sibling")
            << QList<CardSpec>{{"P"}, {"Me", {"P"}}, {"Both", {"P", "Me"}}, {"Other", {"P"}}}
            << QStringList{"P", "Both", "Other"};
        QTest::newRow("a backlink that is also a reference is listed once")
            << QList<CardSpec>{{"Me", {}, "[[Mutual]]"}, {"Mutual", {}, "[[Me]]"}}
            << QStringList{"Mutual"};
        QTest::newRow("a card referring to itself is not in its sidebar")
            << QList<CardSpec>{{"Me", {}, "[[Me]]"}} << QStringList{};
        QTest::newRow("alone") << QList<CardSpec>{{"Me"}, {"Stranger"}} << QStringList{};
    }
    // The map is built from the same cards the row's Me is taken from, so every title in the
    // family can be resolved.
    void sidebarOrder() {
        QFETCH(QList<CardSpec>, family);
        QFETCH(QStringList, expected);
        const QList<MetaCard> cards = familyOf(family);
        const MetaCardMap map(cards);
        QCOMPARE(titlesOf(SidebarCards::getCardsOfSideBar(cardTitled(cards, "Me"), map)), expected);
    }

    // Me is taken before Gone is dropped, so it still marks a card the map no longer holds; the
    // expected list shows that reference skipped, with no error and no empty entry.
    void sidebarTakesFullCardsAndSkipsMissingOnes() {
        QList<MetaCard> cards =
            familyOf({{"P"}, {"Me", {"P"}, "[[Gone]] [[R]]"}, {"R"}, {"Gone"}, {"Sib", {"P"}}});
        const MetaCard me = cardTitled(cards, "Me");
        cards.removeIf([](const MetaCard& card) { return card.title == "Gone"; });
        cards[0].content = "parent body";  // the sidebar shows the collection's card
        // The sidebar must take its cards from the map: the content set on P after Me was copied
        // shows up in the result, and P arrives with its two-entry to list.
        const QList<MetaCard> sidebar = SidebarCards::getCardsOfSideBar(me, MetaCardMap(cards));
        QCOMPARE(titlesOf(sidebar), (QStringList{"P", "Sib", "R"}));
        QCOMPARE(sidebar.first().content, QString("parent body"));
        QCOMPARE(sidebar.first().to.size(), 2);
    }

    // Rows name a start card in a shared family: G has children P1 and P2, both of which are
    // parents of Me and S1; P2 is also the parent of S2, and Me has children K1 and K2.
    void mapColumns_data() {
        QTest::addColumn<QList<CardSpec>>("family");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<QStringList>>("expected");
        const QList<CardSpec> family{{"G"},
                                     {"P1", {"G"}},
                                     {"P2", {"G"}},
                                     {"Me", {"P1", "P2"}},
                                     {"S1", {"P2", "P1"}},
                                     {"S2", {"P2"}},
                                     {"K1", {"Me"}},
                                     {"K2", {"Me"}}};
        QTest::newRow("without parents: the card and its children")
            << family << "G" << QList<QStringList>{{"G"}, {"P1", "P2"}};
        // S1 has both of Me's parents yet appears once in the middle column, and the siblings
        // follow Me in the order S1, S2.
        QTest::newRow("with parents: parents, the card and its siblings once, children")
            << family << "Me" << QList<QStringList>{{"P1", "P2"}, {"Me", "S1", "S2"}, {"K1", "K2"}};
        // With neither parents nor children there is still a second column, left empty.
        QTest::newRow("alone: a second, empty column")
            << QList<CardSpec>{{"Me"}} << "Me" << QList<QStringList>{{"Me"}, {}};
        // A and B are each other's parent: the columns are A's parent B, then A, then A's child B,
        // and building stops there instead of looping.
        QTest::newRow("a parent cycle ends") << QList<CardSpec>{{"A", {"B"}}, {"B", {"A"}}} << "A"
                                             << QList<QStringList>{{"B"}, {"A"}, {"B"}};
    }
    void mapColumns() {
        QFETCH(QList<CardSpec>, family);
        QFETCH(QString, start);
        QFETCH(QList<QStringList>, expected);
        const QList<MetaCard> cards = familyOf(family);
        QCOMPARE(titlesOf(CardMapColumns::getInitCardsGroup(cardTitled(cards, start),
                                                            MetaCardMap(cards))),
                 expected);
    }

    // Each row taps a card in one column of the layout built from Me (parents P1, P2; then Me, S1,
    // S2; then K1, K2) and gives the layout expected after the tap.
    void tappingACardReplacesTheColumnsToItsRight_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QList<QStringList>>("expected");
        // Tapping P2 keeps column 0 and puts P2's children Me, S1 and S2 next to it; the children
        // column from Me is gone.
        QTest::newRow("first of three")
            << 0 << "P2" << QList<QStringList>{{"P1", "P2"}, {"Me", "S1", "S2"}};
        // Tapping K1 in the last column keeps all three columns and appends K1's only child KK.
        QTest::newRow("last column")
            << 2 << "K1"
            << QList<QStringList>{{"P1", "P2"}, {"Me", "S1", "S2"}, {"K1", "K2"}, {"KK"}};
        // S2 has no children, so the children column from Me is replaced by an empty one instead
        // of being left in place.
        QTest::newRow("a card without children opens an empty column")
            << 1 << "S2" << QList<QStringList>{{"P1", "P2"}, {"Me", "S1", "S2"}, {}};
    }
    void tappingACardReplacesTheColumnsToItsRight() {
        QFETCH(int, column);
        QFETCH(QString, tapped);
        QFETCH(QList<QStringList>, expected);
        // KK, a child of K1, is one level below the initial columns and is only reached by a tap.
        const QList<MetaCard> cards = familyOf({{"P1"},
                                                {"P2"},
                                                {"Me", {"P1", "P2"}},
                                                {"S1", {"P2", "P1"}},
                                                {"S2", {"P2"}},
                                                {"K1", {"Me"}},
                                                {"K2", {"Me"}},
                                                {"KK", {"K1"}}});
        const MetaCardMap map(cards);
        const auto columns = CardMapColumns::getInitCardsGroup(cardTitled(cards, "Me"), map);
        QCOMPARE(
            titlesOf(CardMapColumns::onTapCard(columns, column, cardTitled(cards, tapped), map)),
            expected);
    }

    // A and B are each other's parent, so the children of the last column's card are always the
    // other card, and every tap appends one column.
    void tappingAroundACycleKeepsOpeningColumns() {
        const QList<MetaCard> cards = familyOf({{"A", {"B"}}, {"B", {"A"}}});
        const MetaCardMap map(cards);
        auto columns = CardMapColumns::getInitCardsGroup(cardTitled(cards, "A"), map);
        // Five taps on the last column's first card: three initial columns plus five gives 8, and
        // the last column goes from B through A, B, A, B to A.
        for (int i = 0; i < 5; ++i) {
            const MetaCard last = columns.last().first();
            columns = CardMapColumns::onTapCard(columns, columns.size() - 1, last, map);
        }
        QCOMPARE(columns.size(), 8);
        QCOMPARE(titlesOf(columns.last()), QStringList{"A"});
    }

    // Rows give a title and body for Me and the expected word and character counts; the other
    // lines are fixed by the family. With the title Plan and an empty body, Chars is 4, the
    // title's length, and Words is 2, so both counts take the title into account.
    void cardInfo_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("chars");
        QTest::newRow("an empty body counts as one word") << "Plan"
                                                          << ""
                                                          << "2"
                                                          << "4";
        QTest::newRow("trimmed, split at single blanks") << " Two  words "
                                                         << "a b\nc "
                                                         << "5"
                                                         << "15";
    }
    void cardInfo() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(QString, chars);
        // The [[R]] mark is only in the family's body; after content is replaced by body below,
        // Links still reads 1, so that line follows the card's references, not its current text. K
        // makes Children 1.
        QList<MetaCard> cards = familyOf({{"Me", {}, body + "[[R]]"}, {"R"}, {"K", {"Me"}}});
        MetaCard me = cardTitled(cards, "Me");
        me.title = title;
        me.content = body;
        // Fixed times let the last two lines be compared exactly, in year-month-day and 24-hour
        // time with seconds.
        me.createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        me.updatedAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
        QStringList lines;
        for (const CardInfo::Line& line : CardInfo::lines(me)) {
            // Label and value are joined with nothing between, so any separator belongs to one of
            // them.
            lines.append(line.label + line.value);
        }
        QCOMPARE(lines,
                 (QStringList{"Words: " + words, "Chars: " + chars, "Links: 1", "Backlinks: 0",
                              "Parents: 0", "Children: 1", "Created at: 2024-03-05 14:07:09",
                              "Updated at: 2024-12-31 23:59:59"}));
    }

    // Markdown is the title as a level-one heading, a blank line, then the body unchanged; the URL
    // carries only the id as a query value.
    void copyForms() {
        const MetaCard card{.id = "abc", .title = "Plan", .content = "x\ny"};
        QCOMPARE(CardInfo::markdown(card), QString("# Plan\n\nx\ny"));
        QCOMPARE(CardInfo::cardUrl(card.id), QString("cardloom://cards?id=abc"));
    }
};

QTEST_APPLESS_MAIN(TestCardNeighbours)
#include "tst_card_neighbours.moc"
