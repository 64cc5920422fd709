/*
 * Tests MetaCard's derived values, editing and equality, the set helpers over CardLinks, the walk
 * over descendants, MetaCardMap and the Utf8Text body type. Cards and short forms are named by
 * title with id "id-" plus the title, through shortCard here and shortFormOf and linksOf from
 * CardTitles.h, so results read back as title lists through titlesOf. MetaCardMap is checked after
 * a bulk build and through 2000 random in-place edits mirrored on a plain QList that holds the
 * expected state.
 */
#include "CardTitles.h"
#include "model/MetaCard.h"
#include "model/MetaCardMap.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Like shortFormOf, but a full MetaCard, for fields and lists that take cards.
MetaCard shortCard(const QString& title) {
    return MetaCard{.id = "id-" + title, .title = title};
}

}  // namespace

class MetaCardTest : public QObject {
    Q_OBJECT

private slots:
    void referenceTitles_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("titles");
        // Titles come in content order with repeats kept.
        QTest::newRow("order and repeats")
            << "[[A]] then [[B]]\n[[A]]" << QStringList{"A", "B", "A"};
        QTest::newRow("empty brackets") << "x [[]] y" << QStringList{""};
        QTest::newRow("shortest match") << "[[a]] and [[b]]" << QStringList{"a", "b"};
        // A match runs from the first "[[" to the first "]]" after it: "[[[x]]]" yields "[x" and
        // leaves one "]" over.
        QTest::newRow("three opening brackets") << "[[[x]]]" << QStringList{"[x"};
        // A second "[[" inside does not restart the match, so the title keeps it.
        QTest::newRow("inner opening brackets") << "[[a [[b]]" << QStringList{"a [[b"};
        QTest::newRow("extra closing brackets") << "[[a]]]]" << QStringList{"a"};
        // A line terminator breaks an open pair: "\n" here, and "\r", U+2028 or U+2029 in the
        // later rows. The search goes on after it, so "[[c]]" and "[[b]]" in those rows still
        // count.
        QTest::newRow("line feed breaks the pair") << "[[a\nb]] [[c]]" << QStringList{"c"};
        QTest::newRow("carriage return") << "[[a\rb]]" << QStringList{};
        QTest::newRow("line separator")
            << QString("[[a") + QChar(0x2028) + "b]] [[c]]" << QStringList{"c"};
        QTest::newRow("paragraph separator")
            << QString("[[a") + QChar(0x2029) + "b]]" << QStringList{};
        QTest::newRow("restart after the line end") << "[[a\n[[b]]" << QStringList{"b"};
        QTest::newRow("unclosed") << "[[a] b" << QStringList{};
        QTest::newRow("at the very end") << "x[[" << QStringList{};
        // Blanks and tabs inside the brackets are kept, not trimmed.
        QTest::newRow("tab and blanks kept") << "[[ a\tb ]]" << QStringList{" a\tb "};
        QTest::newRow("surrogate pair")
            << QString::fromUtf8("[[😀 x]]") << QStringList{QString::fromUtf8("😀 x")};
    }

    void referenceTitles() {
        QFETCH(QString, content);
        QFETCH(QStringList, titles);
        QCOMPARE(MetaCard{.content = content}.referenceTitles(), titles);
    }

    void counts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("chars");
        // The rows fit words as the pieces of the trimmed title plus those of the trimmed content,
        // split at each single blank with empty pieces kept, and chars as the two trimmed lengths
        // in UTF-16 units. Here "" gives one piece and "a  b" gives "a", "", "b", so 4 words and 0
        // + 4 chars; two empty texts still give 2 words.
        QTest::newRow("empty title, two blanks") << ""
                                                 << "a  b" << 4 << 4;
        QTest::newRow("both empty") << ""
                                    << "" << 2 << 0;
        // "one two" gives 2 pieces and "x" gives 1, so 3 words and 7 + 1 = 8 chars.
        QTest::newRow("trimmed ends") << "  one two "
                                      << "\n x \n"
                                      << 3 << 8;
        // The line break is no blank, so "a\nb" is one piece but three chars.
        QTest::newRow("line break is no blank") << "t"
                                                << "a\nb" << 2 << 4;
        // Each Chinese character is one unit and the emoji two, so 2 + 2 = 4 chars.
        QTest::newRow("utf-16 units")
            << QString::fromUtf8("中文") << QString::fromUtf8("😀") << 2 << 4;
    }

    void counts() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(int, words);
        QFETCH(int, chars);
        const MetaCard card{.title = title, .content = content};
        QCOMPARE(card.words(), words);
        QCOMPARE(card.chars(), chars);
    }

    void simpleDerivedValues() {
        const MetaCard card{
            .title = "", .content = " a\nb \n", .from = {shortCard("P"), shortCard("Q")}};
        // compactContent turns line feeds into spaces and trims the ends: " a\nb \n" becomes "a
        // b".
        QCOMPARE(card.compactContent(), "a b");
        QCOMPARE(card.fromIds(), (QStringList{"id-P", "id-Q"}));
        QVERIFY(!card.hasTitle());
        // A content of one blank counts as content, so hasContent does not trim.
        QVERIFY(MetaCard{.content = " "}.hasContent());
    }

    void relationSets() {
        const CardLinks a = linksOf({"x", "y", "x", "z"});
        const CardLinks b = linksOf({"z", "w", "y"});
        // unionOf keeps first-seen order and drops repeated titles: x, y and z from a, then w from
        // b.
        QCOMPARE(titlesOf(MetaCard::unionOf({a, b})), (QStringList{"x", "y", "z", "w"}));
        // intersectionOf keeps a's order and, as the next line shows with x twice, its repeats.
        QCOMPARE(titlesOf(MetaCard::intersectionOf(a, b)), (QStringList{"y", "z"}));
        QCOMPARE(titlesOf(MetaCard::intersectionOf(a, linksOf({"x"}))), (QStringList{"x", "x"}));
        // differenceOf drops the entries of a that are found in any given list and keeps repeats
        // of the rest; with no lists, a comes back whole.
        QCOMPARE(titlesOf(MetaCard::differenceOf(a, {linksOf({"y"}), linksOf({"z"})})),
                 (QStringList{"x", "x"}));
        QCOMPARE(titlesOf(MetaCard::differenceOf(a, {})), titlesOf(a));

        // Keyed by title: a card with another id but the same title counts as the same.
        const MetaCard card{.from = linksOf({"p", "both"}),
                            .references = linksOf({"r", "back"}),
                            .referenced = linksOf({"back", "c2", "onlyBack", "p"}),
                            .to = {MetaCard{.id = "other", .title = "both"}, shortCard("c1"),
                                   shortCard("r"), shortCard("c2")}};
        // "both" goes because from has that title, although the to entry's id is "other".
        QCOMPARE(titlesOf(card.toWithoutFrom()), (QStringList{"c1", "r", "c2"}));
        // These are the to entries whose titles are also in from or references, "both" and "r", in
        // to's order. Each is to's own entry, hence id "other".
        QCOMPARE(titlesOf(card.toDuped()), (QStringList{"both", "r"}));
        QCOMPARE(card.toDuped().first().id(), "other");
        QCOMPARE(titlesOf(card.toDeduped()), (QStringList{"c1", "c2"}));
        // These are the referenced entries also found in references, to or from: "back", "c2" and
        // "p"; only "onlyBack" is in none.
        QCOMPARE(titlesOf(card.referencedDuped()), (QStringList{"back", "c2", "p"}));
        QCOMPARE(titlesOf(card.referencedDeduped()), (QStringList{"onlyBack"}));
    }

    void editing() {
        MetaCard card{.tags = {"news", "old"}};
        // addTag trims its input, skips a tag already present and ignores one that is blank after
        // trimming.
        card.addTag("  news ");
        card.addTag("   ");
        QCOMPARE(card.tags, (QStringList{"news", "old"}));
        card.addTag(" fresh ");
        QCOMPARE(card.tags, (QStringList{"news", "old", "fresh"}));
        // removeTag trims too, and a missing tag is left alone.
        card.removeTag(" old");
        card.removeTag("missing");
        QCOMPARE(card.tags, (QStringList{"news", "fresh"}));

        card.addFrom(shortCard("p"));
        // addFrom matches by id: "renamed" shares id "id-p", so it is not added and the stored
        // title stays "p".
        card.addFrom(MetaCard{.id = "id-p", .title = "renamed"});
        card.addFrom(shortCard("q"));
        QCOMPARE(titlesOf(card.from), (QStringList{"p", "q"}));
        card.from.append(shortCard("p"));
        // removeFrom matches by id and drops every entry with it, the appended duplicate included.
        card.removeFrom(MetaCard{.id = "id-p"});
        QCOMPARE(titlesOf(card.from), (QStringList{"q"}));
    }

    void equalityAndSharing() {
        const MetaCard card{.id = "i", .title = "T", .tags = {"a"}, .to = linksOf({"c"})};
        const MetaCard copy = card;
        QVERIFY(copy == card);
        // Same values in separately built lists are not the same card.
        const MetaCard rebuilt{.id = "i", .title = "T", .tags = {"a"}, .to = linksOf({"c"})};
        QVERIFY(!(rebuilt == card));

        const MetaCard tagged = card.copyWith({"b"});
        QCOMPARE(tagged.tags, QStringList{"b"});
        // copyWith replaces the tags and shares the to list with card.
        QVERIFY(tagged.to.isSharedWith(card.to));
        QCOMPARE(card.tags, QStringList{"a"});
        QVERIFY(!(tagged == card));
        // Passing card.tags hands over the same shared list, so the result equals card, unlike the
        // rebuilt card above.
        QVERIFY(card.copyWith(card.tags) == card);

        MetaCard changed = card;
        changed.title = "U";
        QVERIFY(!(changed == card));
    }

    void timesMayBeAbsent() {
        MetaCard card{.title = "T"};
        QVERIFY(!card.createdAt.has_value());
        QVERIFY(card.createdAt == std::nullopt);
        QVERIFY(!std::optional<QDateTime>(card.updatedAt));
        // The times are std::optional: value() on an absent one throws bad_optional_access, and
        // toJson writes it as null.
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, card.createdAt.value());
        QVERIFY(card.toJson().value("createdAt").isNull());

        const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
        card.createdAt = time;
        card.updatedAt = std::optional(time.addSecs(60));
        QVERIFY(card.createdAt.has_value());
        QCOMPARE(*card.createdAt, time);
        QVERIFY(card.createdAt == time);
        QVERIFY(!(card.createdAt == card.updatedAt));
        QCOMPARE(std::optional<QDateTime>(card.updatedAt), std::optional(time.addSecs(60)));

        const MetaCard back = MetaCard::fromJson(card.toJson());
        // The JSON round trip keeps the time to the second, and an absent updatedAt comes back
        // absent.
        QCOMPARE(back.createdAt.value().toSecsSinceEpoch(), time.toSecsSinceEpoch());
        card.updatedAt = std::nullopt;
        QVERIFY(!MetaCard::fromJson(card.toJson()).updatedAt);
    }

    void descendants_data() {
        QTest::addColumn<bool>("includeReferences");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("children only") << false << QStringList{"A", "B", "C", "D"};
        QTest::newRow("with references") << true << QStringList{"A", "B", "C", "D", "R", "S"};
    }

    void descendants() {
        QFETCH(bool, includeReferences);
        QFETCH(QStringList, expected);
        // A -> B, C; B -> D, A (A is its own grandchild); C -> missing, D; D -> B.
        // B refers to R and A; R refers to its child T, which is not followed; S links back to D.
        const MetaCard a{.id = "A", .title = "A", .to = {MetaCard{.id = "B"}, MetaCard{.id = "C"}}};
        const MetaCard b{.id = "B",
                         .title = "B",
                         .references = {MetaCard{.id = "R"}, MetaCard{.id = "A"}},
                         .to = {MetaCard{.id = "D"}, MetaCard{.id = "A"}}};
        const MetaCard c{
            .id = "C", .title = "C", .to = {MetaCard{.id = "gone"}, MetaCard{.id = "D"}}};
        const MetaCard d{.id = "D",
                         .title = "D",
                         .referenced = {MetaCard{.id = "S"}, MetaCard{.id = "gone2"}},
                         .to = {MetaCard{.id = "B"}}};
        const MetaCard r{.id = "R", .title = "R", .to = {MetaCard{.id = "T"}}};
        const MetaCard s{.id = "S", .title = "S"};
        const MetaCard t{.id = "T", .title = "T"};
        const QList<MetaCard> all{t, s, r, d, c, b, a};
        // The start card may be a short card: the full one comes from the list.
        const QList<MetaCard> result =
            MetaCard{.id = "A", .to = a.to}.descendantsWithSelf(all, includeReferences);
        // Each reached card appears once despite the cycles through A and B, and "gone" and
        // "gone2", absent from the list, are skipped. With references, R joins through B and S
        // through D's referenced list.
        QCOMPARE(titlesOf(result), expected);

        const MetaCardMap byId(all);
        // The map gives the same list as the list form for the same start.
        QCOMPARE(titlesOf(byId.descendantsWithSelf(a, includeReferences)), expected);
    }

    void mapById() {
        // Enough cards that probes run into each other; one id appears twice (the later wins).
        QList<MetaCard> cards;
        for (int i = 0; i < 1000; ++i)
            cards.append(MetaCard{.id = QString::number(i), .title = QStringLiteral("t%1").arg(i)});
        cards.append(MetaCard{.id = "7", .title = "again"});
        const MetaCardMap map(cards);
        // size counts every list entry, 1001 with the second "7", while find gives the later "7".
        QCOMPARE(map.size(), 1001);
        // The map keeps the very list it was built from, sharing its data.
        QVERIFY(map.cards().isSharedWith(cards));
        for (int i = 0; i < 1000; ++i) {
            const MetaCard* card = map.find(QString::number(i));
            QVERIFY(card);
            QCOMPARE(card->title, i == 7 ? QStringLiteral("again") : QStringLiteral("t%1").arg(i));
        }
        QVERIFY(!map.contains(u"1000"));
        // An empty id is not found here.
        QVERIFY(!map.contains(u""));
        QCOMPARE(map.value(u"missing").title, QString());
        QCOMPARE(map.value(u"missing").id.size(), 21);  // a default card with a fresh id
        QVERIFY(!MetaCardMap().contains(u"1"));
        QVERIFY(MetaCardMap().isEmpty());
    }

    // Changes in place against a plain list: after every insertion, removal, move and
    // replacement each card is found at its position and removed cards are not found. Small
    // maps grow past their first index; ids are drawn from a narrow range, so probes collide.
    void mapChangesInPlace_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("start");
        QTest::newRow("from empty") << 1u << 0;
        QTest::newRow("small") << 2u << 5;
        QTest::newRow("larger") << 3u << 300;
    }
    void mapChangesInPlace() {
        QFETCH(quint32, seed);
        QFETCH(int, start);
        QRandomGenerator random(seed);
        QList<MetaCard> expected;
        int next = 0;
        auto newCard = [&] {
            const QString id = QString::number(next++);
            return MetaCard{.id = id, .title = u't' + id};
        };
        for (int i = 0; i < start; ++i) {
            expected.append(newCard());
        }
        MetaCardMap map(expected);
        QStringList gone;
        for (int step = 0; step < 2000; ++step) {
            const qsizetype size = expected.size();
            // An empty list can only take an insertion, and bounded(size + 1) lets an insertion
            // land after the last card.
            const int what = size == 0 ? 0 : int(random.bounded(4));
            if (what == 0) {
                const auto at = qsizetype(random.bounded(quint32(size + 1)));
                const MetaCard card = newCard();
                expected.insert(at, card);
                map.insert(at, card);
            } else if (what == 1) {
                const auto at = qsizetype(random.bounded(quint32(size)));
                gone.append(expected[at].id);
                expected.removeAt(at);
                map.removeAt(at);
            } else if (what == 2) {
                const auto from = qsizetype(random.bounded(quint32(size)));
                const auto to = qsizetype(random.bounded(quint32(size)));
                // QList::move puts the card at from into place to and shifts the ones between.
                expected.move(from, to);
                map.move(from, to);
            } else {
                const auto at = qsizetype(random.bounded(quint32(size)));
                MetaCard card = expected[at];
                // replace keeps the id and changes only the title, so the title check catches a
                // stale entry.
                card.title += u'!';
                expected[at] = card;
                map.replace(at, card);
            }
            QCOMPARE(map.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                QCOMPARE(map.cards()[i].title, expected[i].title);
                // indexOf must follow every shift that insertions, removals and moves cause in
                // later positions.
                QCOMPARE(map.indexOf(expected[i].id), i);
            }
            for (const QString& id : std::as_const(gone)) {
                // newCard never reuses a number, so a removed id cannot come back.
                QVERIFY(!map.contains(id));
            }
        }
    }

    void descendantsOfACardMissingFromTheList() {
        const MetaCard alone{.id = "X", .title = "X", .to = {MetaCard{.id = "Y"}}};
        const MetaCard y{.id = "Y", .title = "Y"};
        // A start card missing from the list is left out of the result, yet its children in the
        // list are found; with an empty list nothing is found.
        QCOMPARE(titlesOf(alone.descendantsWithSelf(QList<MetaCard>{y}, false)), QStringList{"Y"});
        QVERIFY(alone.descendantsWithSelf(QList<MetaCard>{}, true).isEmpty());
    }

    void textForm() {
        const MetaCard card{.id = "i",
                            .title = "T",
                            .content = "C",
                            .tags = {"a", "b"},
                            .from = {MetaCard{.id = "p", .title = "P"}}};
        const QString text = card.toString();
        // Absent times print as null, and cards in lists print in the same full form.
        QVERIFY2(text.startsWith("MetaCard{id: i, title: T, content: C, createdAt: null, "
                                 "updatedAt: null, tags: [a, b], from: [MetaCard{id: p, title: P"),
                 qPrintable(text));
        QVERIFY(text.endsWith(", references: [], referenced: [], to: []}"));
    }

    // Bodies are kept as UTF-8: every text comes back as it went in, bytes read from the store
    // decode exactly as QString::fromUtf8 decodes them, and equality with a QString agrees with
    // that decoding.
    void bodyText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii with a line feed") << QByteArray("a **b**\n* c");
        QTest::newRow("chinese and a formula") << QByteArray("\xe5\x8d\xa1\xe7\x89\x87 $x^2$");
        QTest::newRow("outside the BMP") << QByteArray("\xf0\x9f\x98\x80!");
        // The explicit length keeps the NUL byte, which a C string would end on.
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
        QTest::newRow("leading BOM") << QByteArray("\xef\xbb\xbfx");
        QTest::newRow("invalid byte") << QByteArray("a\xff") + 'b';
        QTest::newRow("cut sequence") << QByteArray("a\xe5\x8d");
    }

    void bodyText() {
        QFETCH(QByteArray, bytes);
        const QString decoded = QString::fromUtf8(bytes);
        const Utf8Text stored = Utf8Text::fromUtf8(bytes);
        QCOMPARE(stored.toString(), decoded);
        QVERIFY(stored == decoded);
        QCOMPARE(stored.isEmpty(), bytes.isEmpty());
        // A Utf8Text converts from a QString implicitly, and back again through QString(...).
        const Utf8Text typed = decoded;
        QCOMPARE(typed.toString(), decoded);
        QCOMPARE(QString(typed), decoded);
        QVERIFY(!(typed == decoded + u'x'));

        const MetaCard card{.title = "T", .content = stored};
        QCOMPARE(MetaCard::fromJson(card.toJson()).content.toString(), decoded);
        // compactContent works on the decoded text: line feeds become spaces, then the ends are
        // trimmed.
        QCOMPARE(card.compactContent(), QString(decoded).replace(u'\n', u' ').trimmed());
    }
};

QTEST_GUILESS_MAIN(MetaCardTest)
#include "MetaCardTest.moc"
