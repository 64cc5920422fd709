/*
 * Checks the editing view of a body. TextCompiler::buildEditableText turns a body and a selection
 * into styled runs, and describe() flattens those runs into one string that each data row is
 * compared against. The rows cover when emphasis marks hide or show around the cursor, bullets,
 * references, formulas, and bodies the parser rejects. Every row also checks that the runs' actual
 * text joins back into the body. Further tests give the typesetter callback a refusal, visit
 * top-level nodes one at a time with EditableVisitor, and hand that visitor a node it cannot
 * place.
 */
#include "markup/EditableVisitor.h"
#include "markup/TextCompiler.h"
#include "markup/TextParser.h"

#include <QTest>

// Lets SelectionRange be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SelectionRange)

namespace {

// Runs as "kind:shown/actual" with style letters (b bold, i italic, a accent), joined by " | ".
// A hidden mark reads "s:/**".
QString describe(const RichText& rich) {
    QStringList out;
    for (const RichRun& run : rich.runs) {
        QString flags;
        flags += run.style.bold ? "b" : "";
        flags += run.style.italic ? "i" : "";
        flags += run.style.accent ? "a" : "";
        // D marks a run laid out as a block. In the rows below, that is a formula with nothing
        // else on its line.
        flags += run.isBlock ? "D" : "";
        // Only the first letter of the kind's name is kept, and the actual text follows a slash
        // only when it differs from the shown text.
        QString item = RichRun::kindName(run.kind).left(1) + QLatin1Char(':') + run.text;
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

class TestEditableText : public QObject {
    Q_OBJECT

private slots:
    void rendersRuns_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<SelectionRange>("selection");
        QTest::addColumn<QString>("runs");
        // A default SelectionRange stands for no selection, and at() makes a collapsed one, a
        // cursor at that offset.
        const SelectionRange none;
        const auto at = [](qsizetype offset) { return SelectionRange{offset, offset}; };

        QTest::newRow("empty body") << "" << none << "";
        // The bold spans 0 to 8, so a cursor at 10 is outside it and the marks show nothing.
        QTest::newRow("bold, cursor away: marks show nothing")
            << "**bold** x" << at(10) << "s:/** b | p:bold b | s:/** b | p: x";
        // Offsets 0 and 8 touch the span's edges, and that counts as inside, so the marks show as
        // plain text.
        QTest::newRow("bold, cursor at its start")
            << "**bold** x" << at(0) << "p:** b | p:bold b | p:** b | p: x";
        QTest::newRow("bold, cursor at its end")
            << "**bold** x" << at(8) << "p:** b | p:bold b | p:** b | p: x";
        // The bold spans 2 to 10. A selection ending at 4 ends inside it and shows the marks,
        // while one covering all of it (0 to 12) hides them.
        QTest::newRow("bold, selection ending inside")
            << "x **bold**" << SelectionRange{0, 4} << "p:x  | p:** b | p:bold b | p:** b";
        QTest::newRow("bold, selection around it") << "x **bold** y" << SelectionRange{0, 12}
                                                   << "p:x  | s:/** b | p:bold b | s:/** b | p: y";
        QTest::newRow("no selection hides marks") << "*a*" << none << "s:/* i | p:a i | s:/* i";
        QTest::newRow("bold-italic")
            << "***a***" << none << "s:/** b | s:/* bi | p:a bi | s:/* bi | s:/** b";
        // The bullet run holds the mark and its following blank, showing "• " for "* " at normal
        // weight.
        QTest::newRow("bullet at the start") << "* item" << none << "s:• /*  | p:item";
        // Blank lines and indent before the bullet join its run, so the run shows "\n\n  • " for
        // "\n\n  * ".
        QTest::newRow("bullet after lines, normal weight")
            << "x\n\n  * y" << none << "p:x | s:\n\n  • /\n\n  *  | p:y";
        QTest::newRow("reference accented") << "see [[Card]]" << none << "p:see  | p:[[Card]] a";
        QTest::newRow("reference inside bold")
            << "**[[C]]**" << none << "s:/** b | p:[[C]] ba | s:/** b";
        // A formula is typeset only while the cursor is clear of it. At 0, 3 or 7 it shows its
        // source as plain text.
        QTest::newRow("formula, cursor outside") << "$$x^2$$ a" << at(9) << "f:x^2/$$x^2$$ | p: a";
        QTest::newRow("formula alone is display") << "$$x^2$$" << none << "f:x^2/$$x^2$$ D";
        QTest::newRow("formula, cursor inside") << "$$x^2$$ a" << at(3) << "p:$$x^2$$ | p: a";
        QTest::newRow("formula, cursor at its start") << "$$x^2$$ a" << at(0) << "p:$$x^2$$ | p: a";
        QTest::newRow("formula, cursor at its end") << "$$x^2$$ a" << at(7) << "p:$$x^2$$ | p: a";
        // A selection that spans the whole formula still typesets it.
        QTest::newRow("formula, selection across it")
            << "a $$x$$ b" << SelectionRange{0, 9} << "p:a  | f:x/$$x$$ | p: b";
        QTest::newRow("empty formula stays text") << "$$$$" << none << "p:$$$$";
        QTest::newRow("formula over lines") << "$$a\nb$$\nc" << none << "f:a\nb/$$a\nb$$ D | p:\nc";
        // A body the parser rejects becomes one plain run.
        QTest::newRow("unparsable body is plain text") << "**[[a**]]" << none << "p:**[[a**]]";
    }
    void rendersRuns() {
        QFETCH(QString, body);
        QFETCH(SelectionRange, selection);
        QFETCH(QString, runs);
        const RichText rich = TextCompiler(body).buildEditableText({}, selection);
        QCOMPARE(describe(rich), runs);
        // The field keeps the body: the runs stand for it exactly, in order.
        QCOMPARE(rich.actualText(), body);
    }

    // A formula the typesetter rejects shows its source, "$$" marks included.
    void untypesettableFormulaShowsSource() {
        // The callback refuses every formula. The editing view then keeps the "$$" marks, while
        // the reading view in tst_richtext drops them.
        const RichText rich =
            TextCompiler(QStringLiteral("$$\\frac{1$$"))
                .buildEditableText({}, {}, [](const QString&, bool) { return false; });
        QCOMPARE(describe(rich), QStringLiteral("p:$$\\frac{1$$"));
    }

    // Visiting one top-level node at a time gives the same runs as the whole body.
    void nodesRenderOnTheirOwn() {
        const QString body = QStringLiteral("* a **b** [[c]]\n$$d$$ *e*");
        // Offset 5 falls between the two opening stars of "**b**", which spans 4 to 9, so the
        // bold's marks show.
        const SelectionRange cursor{5, 5};
        const AstNode root = TextParser(body).parse();
        QList<RichRun> pieces;
        for (const AstNode& node : root.children) {
            // Each node gets a fresh visitor built with the same arguments as the whole-body
            // build. Equal output shows that the runs depend only on each node and the cursor.
            EditableVisitor visitor({}, cursor);
            visitor.visit(node);
            pieces += visitor.takeSpans();
        }
        RichText joined;
        joined.runs = pieces;
        QCOMPARE(describe(joined), describe(TextCompiler(body).buildEditableText({}, cursor)));
    }

    void unsupportedNodeRaises() {
        // A ListDot child inside an Italic node is not accepted. The message names the container
        // and the child's kind with its empty text.
        AstNode italic(AstNode::Kind::Italic, 0, 5);
        italic.children.emplace_back(AstNode::Kind::ListDot, 1, 3);
        EditableVisitor visitor({}, {});
        try {
            visitor.visit(italic);
            QFAIL("no error");
        } catch (const UnsupportedNodeError& error) {
            QCOMPARE(error.message(), QStringLiteral("Not support node inside italic: "
                                                     "ListDotNode{text: \"\"}"));
        }
    }
};

// Creates a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestEditableText)
#include "tst_editabletext.moc"
