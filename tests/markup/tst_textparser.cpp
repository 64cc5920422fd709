/*
 * Checks TextParser on fixed bodies, on exact UTF-16 offsets, on the ParseException it throws and
 * on its text form, then against reference::ReferenceParser on 4000 random bodies. Each result
 * becomes a string: the compact or detailed tree text, or "raises" plus the message, so trees and
 * failures compare alike. Each _data slot fills rows that QTest feeds, one run per row, to the
 * slot of the same name.
 */
#include "ReferenceParser.h"
#include "TreeText.h"
#include "markup/TextParser.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The tree's compact form, or "raises <message>".
QString outcome(const QString& body) {
    try {
        return treetext::compact(TextParser(body).parse());
    } catch (const ParseException& e) {
        return QLatin1String("raises ") + e.message();
    }
}

}  // namespace

class TestTextParser : public QObject {
    Q_OBJECT

private slots:
    void parsesBodies_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("tree");
        const auto row = [](const char* name, const QString& body, const char* tree) {
            QTest::newRow(name) << body << QString::fromUtf8(tree);
        };
        row("empty", QString(), "");
        row("italic inside a word", "a*b*c", R"(T"a" I[T"b"] T"c")");
        row("italic inside bold", "**a *b* c**", R"(B[T"a " I[T"b"] T" c"])");
        // Inside bold, the lone "*" finds no single closing "*" before the "**", so it stays text
        // and the bold closes at the final "**".
        row("italic may not use bold's marks", "**a *b**", R"(B[T"a *b"])");
        // The space after "***" rules out bold-italic, so "**" opens bold with content "* a". Of
        // the closing "***", two stars close the bold and one is left as text.
        row("bold-italic content starting with space", "*** a***", R"(B[T"* a"] T"*")");
        row("bold-italic", "***abc***", R"(B[I[T"abc"]])");
        // The inner "*" closes the italic after "a", so of the closing "***" the first star is
        // text next to "b" and the last two close the bold.
        row("bold-italic with inner star", "***a*b***", R"(B[I[T"a"] T"b*"])");
        row("bullets", "* item\n* two", R"(L"" T"item" L"\n" T"two")");
        row("indented bullet after blank line", "x\n\n  * y", R"(T"x" L"\n\n  " T"y")");
        row("bullet then unclosed star", "* a *", R"(L"" T"a *")");
        row("stars around spaces", "a * b * c", R"(T"a * b * c")");
        // A formula alone on its lines is a block (XB), also when it spans a line break or is
        // empty. With other text on its line, before or after it, it is inline (X).
        row("block formula", "$$x^2$$", R"(XB"x^2")");
        row("inline formula", "a $$x$$ b", R"(T"a " X"x" T" b")");
        row("formula across lines", "$$a\nb$$\nc", R"(XB"a\nb" T"\nc")");
        row("formula after text on its line", "a\n$$x$$b", R"(T"a\n" X"x" T"b")");
        row("empty formula", "$$$$", R"(XB"")");
        // One "$" cannot close "$$", so the whole body stays text.
        row("unclosed formula", "$$x$", R"(T"$$x$")");
        row("references", "[[Card]] and [[Other]]", R"(R"Card" T" and " R"Other")");
        row("empty reference", "[[]]", R"(R"")");
        row("reference is not parsed further", "[[*a*]]", R"(R"*a*")");
        row("reference inside italic", "*see [[A]]*", R"(I[T"see " R"A"])");
        row("three italics", "*a**b**c*", R"(I[T"a"] I[T"b"] I[T"c"])");
        // Emphasis and references end at a line terminator, whereas a formula may span a line
        // break.
        row("emphasis never crosses a line", "*a\nb*", R"(T"*a\nb*")");
        row("reference never crosses a line", "[[a\nb]]", R"(T"[[a\nb]]")");
        row("marks are text inside spans", "*$$x$$*", R"(I[T"$$x$$"])");
        // "." stops at every ECMAScript line terminator, not only "\n".
        row("carriage return ends a span", "*a\rb*", R"(T"*a\rb*")");
        row("line separator ends a span", QStringLiteral("**a\u2028b**"), "T\"**a\u2028b**\"");
        row("paragraph separator ends a reference", QStringLiteral("[[a\u2029]]"),
            "T\"[[a\u2029]]\"");
        // Only "\n" opens a bullet mark; "\s" then takes any whitespace.
        row("carriage return is no bullet start", "a\r* b", R"(T"a\r* b")");
        // At body start no "\n" is needed, and the "\r\n" there is taken as whitespace before the
        // star.
        row("CRLF at body start", "\r\n* b", R"(L"\r\n" T"b")");
        row("NBSP indents a bullet", QStringLiteral("\n\u00a0\u3000* b"),
            "L\"\\n\u00a0\u3000\" T\"b\"");
        // The no-space test at a span's edges takes only " ": the NBSP here and the tab in the
        // next row both let the italic open.
        row("NBSP counts as content, not space", QStringLiteral("*\u00a0a\u00a0*"),
            "I[T\"\u00a0a\u00a0\"]");
        row("tab counts as content", "*\ta*", R"(I[T"\ta"])");
        row("surrogate pair", QStringLiteral("x*\U0001F600*"), "T\"x\" I[T\"\U0001F600\"]");
    }
    void parsesBodies() {
        QFETCH(QString, body);
        QFETCH(QString, tree);
        QCOMPARE(outcome(body), tree);
    }

    void offsetsAreUtf16() {
        // The emoji takes units 0-2, so "*a*" spans 2-5 with its text at 3-4, and "[[" plus one
        // BMP character plus "]]" spans 5-10; the root stays at 0-0.
        const AstNode root = TextParser(QStringLiteral("\U0001F600*a*[[\u4E2D]]")).parse();
        QCOMPARE(treetext::detailed(root),
                 QStringLiteral("T0-2\"\U0001F600\" I2-5[T3-4\"a\"] R5-10\"\u4E2D\""));
        QCOMPARE(root.start, 0);
        QCOMPARE(root.end, 0);
    }

    // A reference opening inside a span may end past the span's closing marks.
    void raises_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("found");
        // In "*[[a*]]" the reference takes the only "*" that could close the italic. The parse
        // raises with expected as the escaped closing mark and found as the text after the
        // reference, empty here.
        QTest::newRow("italic") << "*[[a*]]"
                                << R"(\*)"
                                << "";
        QTest::newRow("bold") << "**[[a**]]"
                              << R"(\*\*)"
                              << "";
        // Expected is a single "\*" because the innermost span, the italic, is the one left open.
        QTest::newRow("bold-italic") << "***[[a***]]"
                                     << R"(\*)"
                                     << "";
        QTest::newRow("rest of body") << "*[[a*]]b c"
                                      << R"(\*)"
                                      << "b c";
    }
    void raises() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QFETCH(QString, found);
        try {
            TextParser(body).parse();
            QFAIL("no exception");
        } catch (const ParseException& e) {
            QCOMPARE(e.expected(), expected);
            QCOMPARE(e.found(), found);
            QCOMPARE(e.message(), "Expect [" + expected + "], found [" + found + "...]");
        }
    }

    void messageKeepsFirstHundredCharacters() {
        const QString rest = QString(150, u'x');
        try {
            // 150 characters follow the reference: found keeps all of them, and the message cuts
            // them to 100 before "...".
            TextParser(QStringLiteral("*[[a*]]") + rest).parse();
            QFAIL("no exception");
        } catch (const ParseException& e) {
            QCOMPARE(e.found(), rest);
            QCOMPARE(e.message(), "Expect [\\*], found [" + QString(100, u'x') + "...]");
        }
    }

    // When a reference runs past the span's first closing "*" and another "*" follows it, the
    // span closes there: its end covers the reference.
    void spanEndCoversOverlongReference() {
        // The italic skips the "*" inside "[[a*]]" and closes at index 7, so it spans 0-8. The
        // bold skips the "**" inside "[[b**]]" and closes at 18-19, spanning 9-20.
        const AstNode root = TextParser(QStringLiteral("*[[a*]]* **[[b**]]**")).parse();
        QCOMPARE(treetext::detailed(root),
                 QStringLiteral(R"(I0-8[R1-7"a*"] T8-9" " B9-20[R11-18"b**"])"));
    }

    void textForm() {
        const AstNode root = TextParser(QStringLiteral("**a *b* c**\n$$x$$")).parse();
        QCOMPARE(root.toString(),
                 QStringLiteral(R"(AstNode{text: "", children: [BoldNode{text: "", children: )"
                                R"([TextNode{text: "a "}, ItalicNode{text: "", children: )"
                                R"([TextNode{text: "b"}]}, TextNode{text: " c"}]}, )"
                                "TextNode{text: \"\n\"}, "
                                R"(LatexNode{text: "x"}]})"));
    }

    // The linear parser against a plain regex-driven one, on random bodies built from the
    // pieces of the mark-up.
    void agreesWithReferenceParser() {
        // "*", " " and "\n" are listed twice so they come up more often. The rest mixes marks,
        // half marks such as "[" and "$", line terminators, non-ASCII whitespace and ready-made
        // bullet openings.
        const QStringList pieces = {
            "*",
            "*",
            "**",
            "***",
            " ",
            " ",
            "a",
            "b",
            "[[",
            "]]",
            "[",
            "]",
            "$$",
            "$",
            "\n",
            "\n",
            "\r",
            "\t",
            "x",
            "中",
            "🙂",
            "* ",
            "\n* ",
            QStringLiteral("\u2028"),
            QStringLiteral("\u00a0"),
        };
        QRandomGenerator random(20261215);
        for (int round = 0; round < 4000; ++round) {
            QString body;
            const int count = random.bounded(24);
            for (int i = 0; i < count; ++i) {
                body += pieces.at(random.bounded(pieces.size()));
            }
            QString expected;
            try {
                // The detailed form includes offsets, so the two parsers must agree on positions
                // as well as shape, and on every exception message.
                expected = treetext::detailed(reference::ReferenceParser(body).parse());
            } catch (const ParseException& e) {
                expected = QLatin1String("raises ") + e.message();
            }
            QString actual;
            try {
                actual = treetext::detailed(TextParser(body).parse());
            } catch (const ParseException& e) {
                actual = QLatin1String("raises ") + e.message();
            }
            if (actual != expected) {
                qWarning() << "body:" << body;
            }
            QCOMPARE(actual, expected);
        }
    }
};

QTEST_APPLESS_MAIN(TestTextParser)
#include "tst_textparser.moc"
