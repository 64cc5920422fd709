/*
 * Checks word matching along each of its paths: CaseFold's per-unit equality, SearchEngine::match
 * on a card, WordPattern on text and on prepared search bytes, SearchIndex::match on indexed
 * cards, and findHitLines' hit pieces. Table-driven slots give a title, a body and a '|'-joined
 * word list, then compare the resulting MatchType; most cases run through both the direct text
 * path and the index, so the two must agree. A randomized slot checks WordPattern::occurrences
 * against a plain reference scan, and the index against text matching, over hundreds of generated
 * cards. Helpers in the anonymous namespace turn table strings into word lists and hit pieces into
 * readable strings.
 */
#include "model/MetaCard.h"
#include "search/CaseFold.h"
#include "search/HitLines.h"
#include "search/MatchType.h"
#include "search/SearchEngine.h"
#include "search/SearchIndex.h"
#include "search/WordPattern.h"

#include <QRandomGenerator>
#include <QTest>

// Registering MatchType lets it serve as a QTest data column and a QFETCH target in match_data.
Q_DECLARE_METATYPE(MatchType)

// How QCOMPARE prints a match type.
char* toString(MatchType type) {
    // qstrdup returns a heap copy because QTest frees the string it gets from toString with
    // delete[].
    return qstrdup(qPrintable(matchTypeText(type)));
}

namespace {

// "a|b|c" in a test table stands for the word list a, b, c.
QStringList words(const QString& text) {
    // An empty text splits into one empty word, so "" in a table means a list holding one empty
    // word, not an empty list.
    return text.split(u'|');
}

MatchType matchOf(const QString& title, const QString& body, const QStringList& words) {
    // Only title and content are set; the card's other fields keep their defaults.
    return SearchEngine::match(MetaCard{.title = title, .content = body}, words);
}

// Pieces flagged 1 are occurrences and get brackets, other pieces are copied as they are, and no
// hit at all reads "none"; for example {0,"x"},{1,"ab"},{0,"y"} gives "x[ab]y".
QString pieces(const std::optional<QList<HitPiece>>& hit) {
    if (!hit) {
        return QStringLiteral("none");
    }
    QString out;
    for (const HitPiece& piece : *hit) {
        out += piece.flag == 1 ? u'[' + piece.text + u']' : piece.text;
    }
    return out;
}

// Occurrences the plain way: at each position, the first word of the list found there.
QList<WordPattern::Occurrence> naiveOccurrences(const QStringList& words, const QString& text) {
    QList<WordPattern::Occurrence> found;
    qsizetype p = 0;
    // The loop also visits p == text.size(), so an empty word, which fits at the very end, still
    // yields an occurrence there.
    while (p <= text.size()) {
        const auto word = std::find_if(words.begin(), words.end(), [&](const QString& w) {
            // The size check keeps sliced inside the text before CaseFold::equal compares the
            // slice unit for unit.
            return w.size() <= text.size() - p && CaseFold::equal(text.sliced(p, w.size()), w);
        });
        if (word == words.end()) {
            // No word starts at this position, so the scan moves on by one unit.
            ++p;
            continue;
        }
        found.append({p, word->size()});
        // Jumping past the whole word keeps occurrences from overlapping, and the max with 1 stops
        // an empty word from looping at one position; with "ab|bc" on "abc", "ab" is found at 0
        // and p jumps to 2, so "bc" is never seen.
        p += std::max<qsizetype>(1, word->size());
    }
    return found;
}

}  // namespace

// QTest runs each slot once per row of the _data slot with the same name.
class WordMatchingTest : public QObject {
    Q_OBJECT

private slots:
    // Case is ignored as a case-insensitive ECMAScript expression without the unicode flag
    // ignores it: per UTF-16 unit, through a one-unit upper case that never turns a non-ASCII
    // letter into an ASCII one.
    void caseFoldPairs_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("ASCII") << "Memory"
                               << "mEMORY" << true;
        QTest::newRow("accented Latin") << "Été"
                                        << "éTÉ" << true;
        QTest::newRow("Greek") << "ΩΜΈΓΑ"
                               << "ωμέγα" << true;
        QTest::newRow("final sigma") << "ς"
                                     << "Σ" << true;
        QTest::newRow("final and medial sigma") << "ς"
                                                << "σ" << true;
        QTest::newRow("micro sign and mu") << "µ"
                                           << "μ" << true;
        QTest::newRow("Cyrillic") << "Москва"
                                  << "МОСКВА" << true;
        QTest::newRow("title case digraph") << "ǅ"
                                            << "ǆ" << true;
        QTest::newRow("CJK as is") << "记忆"
                                   << "记忆" << true;
        // The false rows from here are pairs the one-unit rule keeps apart, ending with a plain
        // length mismatch.
        QTest::newRow("sharp s has no one-unit upper case") << "ß"
                                                            << "ẞ" << false;
        QTest::newRow("long s never folds to ASCII") << "ſ"
                                                     << "s" << false;
        QTest::newRow("dotless i never folds to ASCII") << "ı"
                                                        << "i" << false;
        QTest::newRow("Kelvin sign stays apart from k") << "\u212A"
                                                        << "k" << false;
        QTest::newRow("Greek with iota subscript folds to two units") << "\u1F80"
                                                                      << "\u1F88" << false;
        QTest::newRow("outside the BMP, no case") << "𐐨"
                                                  << "𐐀" << false;
        QTest::newRow("different lengths") << "ab"
                                           << "a" << false;
    }
    void caseFoldPairs() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        // Each pair is checked three ways, and all three must give the expected answer:
        // CaseFold::equal, WordPattern on the text and WordPattern on the search bytes of b.
        QCOMPARE(CaseFold::equal(a, b), equal);
        // The search bytes agree: equal texts give the same bytes up to ASCII case.
        QCOMPARE(WordPattern({a}).match(b, QString()) == MatchType::titleOnly, equal);
        // b is given as the title with an empty body, so titleOnly means the word a was found in
        // it and miss means it was not.
        QCOMPARE(WordPattern({a}).matchSearchBytes(CaseFold::searchBytes(b), QByteArray()) ==
                     MatchType::titleOnly,
                 equal);
    }

    void match_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("words");
        QTest::addColumn<MatchType>("expected");
        using M = MatchType;
        // titleOnly wins whenever every word is in the title, even if the body also holds them;
        // titleAndContent needs words from both parts.
        QTest::newRow("title only") << "a b"
                                    << ""
                                    << "a|b" << M::titleOnly;
        QTest::newRow("title only, also in body") << "a b"
                                                  << "a b"
                                                  << "a|b" << M::titleOnly;
        QTest::newRow("title and content") << "a"
                                           << "b"
                                           << "a|b" << M::titleAndContent;
        QTest::newRow("content only") << "x"
                                      << "b a"
                                      << "a|b" << M::contentOnly;
        // A single word found in neither part makes the whole card a miss.
        QTest::newRow("miss: one word nowhere") << "a"
                                                << "a"
                                                << "a|b" << M::miss;
        QTest::newRow("miss: empty card") << ""
                                          << ""
                                          << "a" << M::miss;
        QTest::newRow("case ignored") << "ABC"
                                      << ""
                                      << "abc" << M::titleOnly;
        QTest::newRow("words inside other words") << "xAbCx"
                                                  << ""
                                                  << "abc" << M::titleOnly;
        // At a position the first word of the list is taken: "a" hides "ab".
        QTest::newRow("a before ab: ab never occurs") << "ab"
                                                      << "ab"
                                                      << "a|ab" << M::miss;
        // In "ab a", "ab" takes position 0, the scan jumps to 2, and "a" is found alone at 3.
        QTest::newRow("ab before a: both occur") << "ab a"
                                                 << ""
                                                 << "ab|a" << M::titleOnly;
        // Here "ab" swallows the only "a", so "a" never occurs and the card misses.
        QTest::newRow("ab before a: only ab") << "ab"
                                              << ""
                                              << "ab|a" << M::miss;
        QTest::newRow("ab before a, a in the body") << "ab"
                                                    << "a"
                                                    << "ab|a" << M::titleAndContent;
        // Occurrences do not overlap: "ab" takes the b that "bc" would need.
        QTest::newRow("overlap hides the later word") << "abc"
                                                      << ""
                                                      << "ab|bc" << M::miss;
        QTest::newRow("overlap, the later word elsewhere") << "abc"
                                                           << "bc"
                                                           << "ab|bc" << M::titleAndContent;
        // In "abcbc", "ab" is taken at 0, nothing starts at 2, and "bc" is found at 3.
        QTest::newRow("overlap, both fit apart") << "abcbc"
                                                 << ""
                                                 << "ab|bc" << M::titleOnly;
        // Duplicates and case variants of one word are met by a single occurrence.
        QTest::newRow("repeated word") << "a"
                                       << ""
                                       << "a|A|a" << M::titleOnly;
        QTest::newRow("regex characters are literal") << "f(x) + 1"
                                                      << ""
                                                      << "(x)|+" << M::titleOnly;
        QTest::newRow("dot is not any character") << "abc"
                                                  << ""
                                                  << "a.c" << M::miss;
        QTest::newRow("dot as itself") << "a.c"
                                       << ""
                                       << "a.c" << M::titleOnly;
        QTest::newRow("backslash and brackets") << ""
                                                << "x\\d[0-9]^$"
                                                << "\\d|[0-9]|^$" << M::contentOnly;
        // The one empty word occurs at position 0 of any text, even an empty one, so an empty card
        // reads titleOnly.
        QTest::newRow("empty word matches every card") << ""
                                                       << ""
                                                       << "" << M::titleOnly;
        // A null words string becomes an empty list, which every card satisfies.
        QTest::newRow("no words") << "x"
                                  << "y" << QString() << M::titleOnly;
        // The empty word comes first in the list and occurs at every position, so "a" is never
        // tried at any of them.
        QTest::newRow("a word after the empty word never occurs") << "a b"
                                                                  << ""
                                                                  << "|a" << M::miss;
        QTest::newRow("non-ASCII case, title") << "ÉCOLE"
                                               << ""
                                               << "école" << M::titleOnly;
        QTest::newRow("non-ASCII case, body") << "x"
                                              << "Ωmega"
                                              << "ωmega" << M::contentOnly;
        QTest::newRow("sigma forms") << "ΟΔΟΣ"
                                     << ""
                                     << "οδος" << M::titleOnly;
        QTest::newRow("CJK") << "记忆宫殿"
                             << "花园"
                             << "记忆|花园" << M::titleAndContent;
        QTest::newRow("tab inside the one word") << "a\tb"
                                                 << ""
                                                 << "a\tb" << M::titleOnly;
        QTest::newRow("line break in the body") << ""
                                                << "first\nsecond"
                                                << "first|second" << M::contentOnly;
    }
    void match() {
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, words);
        QFETCH(MatchType, expected);
        // isNull separates the empty-list row from "", which is a list of one empty word; the ::
        // reaches the helper that the local named words hides.
        const QStringList list = words.isNull() ? QStringList() : ::words(words);
        QCOMPARE(matchOf(title, body, list), expected);
        // The prepared bytes of the index give the same answer.
        SearchIndex index;
        index.update({MetaCard{.title = title, .content = body}});
        // The index holds this one card, so it is number 0.
        QCOMPARE(index.match(0, WordPattern(list)), expected);
    }

    // Pins the text form and each enumerator's integer value, so reordering MatchType fails here.
    void matchTypeTextForm() {
        QCOMPARE(::matchTypeText(MatchType::titleAndContent),
                 QStringLiteral("MatchType.titleAndContent"));
        QCOMPARE(int(MatchType::miss), 0);
        QCOMPARE(int(MatchType::contentOnly), 1);
        QCOMPARE(int(MatchType::titleAndContent), 2);
        QCOMPARE(int(MatchType::titleOnly), 3);
    }

    void findHitLines_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("text");
        // Hit lines are joined by line breaks in the expected text, as the pieces helper renders
        // them.
        QTest::addColumn<QString>("expected");  // occurrences in brackets, "none" for none
        QTest::newRow("one line") << "ab"
                                  << "xaby"
                                  << "x[ab]y";
        QTest::newRow("empty pieces around") << "ab"
                                             << "ab"
                                             << "[ab]";
        // The lines "one", "three" and "four" have no hit and vanish; within "x cd ab" both words
        // are bracketed in order.
        QTest::newRow("lines without a hit left out") << "ab|cd"
                                                      << "one\nab two\nthree\nx cd ab\nfour"
                                                      << "[ab] two\nx [cd] [ab]";
        // The word "AB" finds "Ab", and the brackets keep the text's own case.
        QTest::newRow("words lower-cased, text case kept") << "AB"
                                                           << "xAbY"
                                                           << "x[Ab]Y";
        QTest::newRow("first word wins") << "a|ab"
                                         << "ab"
                                         << "[a]b";
        QTest::newRow("no hit") << "zz"
                                << "ab\ncd"
                                << "none";
        QTest::newRow("empty text") << "a"
                                    << ""
                                    << "none";
        QTest::newRow("regex characters") << "a+b|(c)"
                                          << "a+b(c)"
                                          << "[a+b][(c)]";
        // Only \n ends a line: the first line "a\r" has no hit, and the final \r stays in the
        // second line's last piece.
        QTest::newRow("carriage return stays in the line") << "b"
                                                           << "a\r\nb\r"
                                                           << "[b]\r";
        // Only the plain letters differ in case here; ß matches itself.
        QTest::newRow("non-ASCII case") << "straße|ω"
                                        << "STRAßE Ω"
                                        << "[STRAßE] [Ω]";
    }
    void findHitLines() {
        QFETCH(QString, words);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pieces(::findHitLines(::words(words), text)), expected);
    }

    void hitLinePieces() {
        // Empty pieces stand before, between and after occurrences; a line break follows each
        // hit line but the last.
        const auto hit = ::findHitLines({"a"}, "aa\nb\nxa");
        // "aa" gives empty, a, empty, a, empty; a lone "\n" piece marks the break; "b" has no hit
        // and is dropped; "xa" gives x, a, empty, with no break after the last line.
        const QList<HitPiece> expected = {{0, ""},   {1, "a"}, {0, ""},  {1, "a"}, {0, ""},
                                          {0, "\n"}, {0, "x"}, {1, "a"}, {0, ""}};
        QVERIFY(hit);
        QCOMPARE(*hit, expected);
    }

    // The index matches prepared bytes, with shortcuts for words that cannot overlap; both must
    // agree with matching the text itself, whatever the words and texts.
    void indexAgreesWithTextMatching() {
        // Letters whose case folding is special, ASCII, CJK, a pair outside the BMP, separators.
        const QStringList alphabet = {"a", "A",  "b", "B",      "é", "É",  "ß",  "ẞ", "σ",
                                      "ς", "Σ",  "ſ", "s",      "S", "记", "忆", "𐐨", "𐐀",
                                      " ", "\n", "ı", "\u212A", "k", "(",  "+",  "µ", "Μ"};
        // A fixed seed makes each run draw the same texts and word lists, so a failure can be
        // repeated.
        QRandomGenerator random(7);
        auto text = [&](int most) {
            QString out;
            // bounded(most + 1) yields a length from 0 to most inclusive, so empty texts are drawn
            // too.
            const int length = random.bounded(most + 1);
            for (int i = 0; i < length; ++i) {
                // One draw is one alphabet entry; the two entries outside the BMP each add two
                // UTF-16 units.
                out += alphabet[random.bounded(int(alphabet.size()))];
            }
            return out;
        };
        QList<MetaCard> cards;
        for (int i = 0; i < 300; ++i) {
            cards.append(MetaCard{.title = text(6), .content = text(30)});
        }
        // A body with invalid UTF-8 and one with a byte order mark, as a file could hold them.
        cards.append(
            MetaCard{.title = "x", .content = Utf8Text::fromUtf8(QByteArray("a\xff\xc3 b"))});
        // The literal is split because a hex escape takes every hex digit that follows, and
        // "\xBFab" would read a and b as part of the escape.
        cards.append(MetaCard{.title = "y",
                              .content = Utf8Text::fromUtf8("\xEF\xBB\xBF"
                                                            "ab")});
        SearchIndex index;
        index.update(cards);
        for (int round = 0; round < 400; ++round) {
            QStringList list;
            // Every fourth round draws up to 12 words and the others up to 3; count is always at
            // least 1.
            const int count = 1 + random.bounded(round % 4 == 0 ? 12 : 3);
            for (int i = 0; i < count; ++i) {
                // trimmed drops leading and trailing spaces and line breaks, so a word can be
                // empty or hold inner separators.
                list.append(text(3).trimmed());
            }
            // Two rounds in fifty replace the list with one fixed word, the replacement character
            // or a byte order mark before "a", aimed at the two special bodies above.
            if (round % 50 == 0) {
                list = {"\uFFFD"};
            } else if (round % 50 == 1) {
                list = {"\uFEFFa"};
            }
            const WordPattern pattern(list);
            for (int i = 0; i < 5; ++i) {
                const QString sample = cards[random.bounded(int(cards.size()))].content;
                // occurrences must equal the reference scan exactly: the same starts, lengths and
                // order.
                QCOMPARE(pattern.occurrences(sample), naiveOccurrences(list, sample));
            }
            for (qsizetype i = 0; i < cards.size(); ++i) {
                // Text matching is the reference; the index must give the same MatchType for every
                // card.
                const MatchType expected =
                    pattern.match(cards[i].title, cards[i].content.toString());
                if (index.match(i, pattern) != expected) {
                    // QFAIL carries the words, title and body, which a bare comparison would not
                    // show.
                    QFAIL(qPrintable(
                        QStringLiteral("words %1, title %2, body %3")
                            .arg(list.join(u'|'), cards[i].title, cards[i].content.toString())));
                }
            }
        }
    }

    // A word holding half of a surrogate pair matches that half of a pair in the text, as
    // UTF-16 matching does.
    void loneSurrogateWords() {
        const QString pair = QStringLiteral("𐐨");  // D801 DC28
        // left(1) and right(1) split the pair into its high and low UTF-16 units.
        const QString high = pair.left(1);
        const QString low = pair.right(1);
        QCOMPARE(matchOf(pair, "", {high}), MatchType::titleOnly);
        QCOMPARE(matchOf("", "x" + pair, {low}), MatchType::contentOnly);
        QCOMPARE(matchOf("x", "y", {high}), MatchType::miss);
        SearchIndex index;
        // Card 2's title is a lone high unit followed by "a".
        index.update({MetaCard{.title = pair}, MetaCard{.title = "x", .content = pair + "b"},
                      MetaCard{.title = high + "a"}});
        QCOMPARE(index.match(0, WordPattern({high})), MatchType::titleOnly);
        QCOMPARE(index.match(1, WordPattern({low, "b"})), MatchType::contentOnly);
        QCOMPARE(index.match(1, WordPattern({low, "c"})), MatchType::miss);
        // A title holding a lone surrogate itself is matched as text.
        QCOMPARE(index.match(2, WordPattern({"A"})), MatchType::titleOnly);
        // The lone high unit in card 2 still matches a word that is that same unit.
        QCOMPARE(index.match(2, WordPattern({high})), MatchType::titleOnly);
        const auto hit = ::findHitLines({high}, "a" + pair);
        QVERIFY(hit);
        // The three pieces are the "a" before, the high half as an occurrence, and the low half
        // left after it.
        QCOMPARE(hit->size(), 3);
        QCOMPARE(hit->at(1), (HitPiece{1, high}));
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(WordMatchingTest)
#include "tst_word_matching.moc"
