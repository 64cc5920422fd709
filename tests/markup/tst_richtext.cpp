/*
 * Checks the reading view of a body. TextCompiler::buildRichText turns a body into styled runs,
 * with an optional base style, typeset formulas, selection and link jumps, and describe() flattens
 * those runs for comparison with the data rows. Unlike the editing view, a hidden mark becomes one
 * run per mark character, each showing a zero-width space, so the shown text keeps the body's
 * length. Other tests check that emphasis adds to a base style, how formulas render when the
 * typesetter accepts or refuses them, and that RichTextVisitor raises UnsupportedNodeError for
 * nodes out of place.
 */
#include "markup/TextCompiler.h"
#include "markup/TextParser.h"

#include <QTest>

Q_DECLARE_METATYPE(SelectionRange)

namespace {

// U+200B is a zero-width space. describe() prints it as "~" so hidden marks stay visible in the
// expected strings.
const QChar kZw(0x200B);

// Runs as "kind:text/actual" with style letters (b bold, i italic, a accent, j jump), joined
// by " | "; empty runs are left out.
QString describe(const RichText& rich) {
    QStringList out;
    for (const RichRun& run : rich.runs) {
        // Skipping runs with neither shown nor actual text keeps the rows independent of whether
        // empty runs appear.
        if (run.text.isEmpty() && run.actual.isEmpty()) {
            continue;
        }
        QString flags;
        flags += run.style.bold ? "b" : "";
        flags += run.style.italic ? "i" : "";
        flags += run.style.accent ? "a" : "";
        // A jump run appends "j=" and its title, so [[Card]] with jumps on reads "aj=Card".
        flags += run.jump ? "j=" + run.title : "";
        QString text = run.text;
        text.replace(kZw, QLatin1String("~"));
        QString item = RichRun::kindName(run.kind).left(1) + QLatin1Char(':') + text;
        if (run.actual != run.text) {
            item += QLatin1Char('/') + run.actual;
        }
        if (!flags.isEmpty()) {
            item += QLatin1Char(' ') + flags;
        }
        out << item;
    }
    return out.join(QLatin1String(" | "));
}

}  // namespace

class TestRichText : public QObject {
    Q_OBJECT

private slots:
    void rendersRuns_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<SelectionRange>("selection");
        QTest::addColumn<bool>("withJump");
        QTest::addColumn<QString>("runs");
        const SelectionRange none;
        // Each "*" of "**" gets its own run showing a zero-width space. That keeps the shown
        // length equal to the body's, as rendersRuns checks.
        QTest::newRow("bold, marks hidden")
            << "**a**" << none << false << "s:~/* b | s:~/* b | p:a b | s:~/* b | s:~/* b";
        QTest::newRow("italic, marks hidden")
            << "x *a*" << none << false << "p:x  | s:~/* i | p:a i | s:~/* i";
        // The bold spans 0 to 5. Cursor 3 and cursor 5 (its end) show the marks, while cursor 6 is
        // past it and hides them.
        QTest::newRow("cursor inside bold shows marks")
            << "**a**" << SelectionRange{3, 3} << false << "p:** b | p:a b | p:** b";
        QTest::newRow("cursor at span end shows marks")
            << "**a** b" << SelectionRange{5, 5} << false << "p:** b | p:a b | p:** b | p: b";
        QTest::newRow("cursor past span end hides marks")
            << "**a** b" << SelectionRange{6, 6} << false
            << "s:~/* b | s:~/* b | p:a b | s:~/* b | s:~/* b | p: b";
        QTest::newRow("selection around the span hides marks")
            << "x *a* y" << SelectionRange{0, 7} << false
            << "p:x  | s:~/* i | p:a i | s:~/* i | p: y";
        // The italic spans 2 to 5, so a selection ending at 3 ends inside it and shows its marks.
        QTest::newRow("selection ending in the span shows marks")
            << "x *a* y" << SelectionRange{0, 3} << false << "p:x  | p:* i | p:a i | p:* i | p: y";
        QTest::newRow("bold-italic") << "***a***" << none << false
                                     << "s:~/* b | s:~/* b | s:~/* bi | p:a bi | s:~/* bi | "
                                        "s:~/* b | s:~/* b";
        // Here the bullet and its blank are bold, in separate runs. Line breaks before a bullet
        // form a bold run of their own.
        QTest::newRow("bullet") << "* item" << none << false << "s:•/* b | p:  b | p:item";
        QTest::newRow("bullet after lines")
            << "a\n\n* b" << none << false << "p:a | p:\n\n b | s:•/* b | p:  b | p:b";
        QTest::newRow("reference without jump") << "[[Card]]" << none << false << "p:[[Card]] a";
        QTest::newRow("reference with jump")
            << "see [[Card]]" << none << true << "p:see  | p:[[Card]] aj=Card";
        QTest::newRow("reference in italic")
            << "*[[C]]*" << none << true << "s:~/* i | p:[[C]] iaj=C | s:~/* i";
        // With typesetting off, as every rendersRuns row has it, a formula stays plain text with
        // its marks.
        QTest::newRow("formula as text") << "$$x$$" << none << false << "p:$$x$$";
        // Parsing fails on this body, so it comes back as a single plain run even with jumps on.
        QTest::newRow("parse failure shown as plain text")
            << "*[[a*]]" << none << true << "p:*[[a*]]";
    }
    void rendersRuns() {
        QFETCH(QString, body);
        QFETCH(SelectionRange, selection);
        QFETCH(bool, withJump);
        QFETCH(QString, runs);
        const RichText rich = TextCompiler(body).buildRichText({}, false, selection, withJump);
        QCOMPARE(describe(rich), runs);
        // Without typeset formulas the shown text stands in for the body character for
        // character.
        QCOMPARE(rich.shownText().size(), body.size());
        QCOMPARE(rich.actualText(), body);
    }

    // Emphasis layers its flags over the caller's base style.
    void emphasisBuildsOnBaseStyle() {
        RunStyle base;
        base.bold = true;
        // The runs are "a " (0), the hidden opening "*" (1) and the italic "b" (2), which is why
        // index 2 is checked.
        const RichText rich = TextCompiler(QStringLiteral("a *b*")).buildRichText(base);
        QCOMPARE(rich.style, base);
        QCOMPARE(rich.runs.first().style, base);
        const RunStyle italic = rich.runs.at(2).style;
        QVERIFY(italic.bold && italic.italic && italic.resetLetterSpacing);
    }

    void formulas_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("typesets");
        QTest::addColumn<QString>("runs");
        // A formula standing alone typesets as a block, and one after text typesets inline.
        QTest::newRow("display") << "$$\\frac{1}{2}$$" << true
                                 << "f:\\frac{1}{2}/$$\\frac{1}{2}$$ block";
        QTest::newRow("inline") << "a $$x$$" << true << "p:a  | f:x/$$x$$";
        // When the typesetter refuses a formula, both the shown and the actual text lose the "$$"
        // marks, so no slash part appears.
        QTest::newRow("untypesettable") << "$$\\frac{1$$" << false << "p:\\frac{1";
    }
    void formulas() {
        QFETCH(QString, body);
        QFETCH(bool, typesets);
        QFETCH(QString, runs);
        // The captured flag makes the callback give the same answer for every formula.
        const RichText rich = TextCompiler(body).buildRichText(
            {}, true, {}, true, [typesets](const QString&, bool) { return typesets; });
        QStringList out;
        for (const RichRun& run : rich.runs) {
            QString item = RichRun::kindName(run.kind).left(1) + QLatin1Char(':') + run.text;
            if (run.actual != run.text) {
                item += QLatin1Char('/') + run.actual;
            }
            if (run.isBlock) {
                item += QLatin1String(" block");
            }
            out << item;
        }
        QCOMPARE(out.join(QLatin1String(" | ")), runs);
    }

    void rejectsNodesOutOfPlace_data() {
        QTest::addColumn<int>("container");
        QTest::addColumn<int>("child");
        QTest::addColumn<QString>("message");
        using K = AstNode::Kind;
        // A child of -1 leaves the container childless. A Root node visited directly is rejected
        // as a node inside "ast".
        QTest::newRow("root at top level")
            << int(K::Root) << -1 << R"(Not support node inside ast: AstNode{text: ""})";
        QTest::newRow("bullet in italic")
            << int(K::Italic) << int(K::ListDot)
            << R"(Not support node inside italic: ListDotNode{text: ""})";
        QTest::newRow("formula in bold") << int(K::Bold) << int(K::Latex)
                                         << R"(Not support node inside bold: LatexNode{text: ""})";
    }
    void rejectsNodesOutOfPlace() {
        QFETCH(int, container);
        QFETCH(int, child);
        QFETCH(QString, message);
        AstNode node(AstNode::Kind(container), 0, 2);
        if (child >= 0) {
            node.children.emplace_back(AstNode::Kind(child), 1, 1);
        }
        RichTextVisitor visitor({}, {}, false, false);
        try {
            visitor.visit(node);
            QFAIL("no error");
        } catch (const UnsupportedNodeError& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestRichText)
#include "tst_richtext.moc"
