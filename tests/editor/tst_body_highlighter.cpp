#include "editor/BodyHighlighter.h"
#include "editor/DocumentTextMirror.h"
#include "formula/FormulaTypesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// One letter per body character for the format the highlighter gave it:
//   .  none          z  hidden (takes no room)   * bullet
//   b  bold          i  italic                   B  bold and italic     a  accent
//   ^  a formula's width and ascent              v  a formula's descent
// Line breaks between paragraphs show as "|".
QString describe(const QTextDocument& doc) {
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block != doc.begin()) {
            out += QLatin1Char('|');
        }
        QString line(block.length() - 1, QLatin1Char('.'));
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const QTextCharFormat& f = range.format;
            const QStringList families = f.fontFamilies().toStringList();
            const QString family = families.value(0);
            QChar code = QLatin1Char('.');
            if (family == BodyHighlighter::kZeroFamily) {
                code = QLatin1Char('z');
            } else if (family == BodyHighlighter::kBulletFamily) {
                code = QLatin1Char('*');
            } else if (family == BodyHighlighter::kAscentFamily) {
                code = QLatin1Char('^');
            } else if (family == BodyHighlighter::kDescentFamily) {
                code = QLatin1Char('v');
            } else if (f.fontWeight() >= QFont::Bold && f.fontItalic()) {
                code = QLatin1Char('B');
            } else if (f.fontWeight() >= QFont::Bold) {
                code = QLatin1Char('b');
            } else if (f.fontItalic()) {
                code = QLatin1Char('i');
            } else if (f.hasProperty(QTextFormat::ForegroundBrush)) {
                code = QLatin1Char('a');
            }
            for (int i = range.start; i < range.start + range.length && i < line.size(); ++i) {
                line[i] = code;
            }
        }
        out += line;
    }
    return out;
}

// The x of a body offset in its laid-out line.
qreal xOf(QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    doc.documentLayout()->blockBoundingRect(block);
    const int inBlock = position - block.position();
    return block.layout()->lineForTextPosition(inBlock).cursorToX(inBlock);
}

QList<int> sorted(QList<int> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

}  // namespace

class TestBodyHighlighter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_typesetter = std::make_unique<FormulaTypesetter>(QString{});
        // The formulas of the cases below, typeset once (in display and in text style); later
        // requests are answered at once.
        QTextDocument doc;
        BodyHighlighter highlighter;
        highlighter.setTypesetter(m_typesetter.get());
        highlighter.attach(&doc);
        doc.setPlainText(QStringLiteral("$$x^2$$\na $$x^2$$ b"));
        highlighter.rehighlight();
        QTRY_COMPARE_WITH_TIMEOUT(describe(doc), QStringLiteral("^vzzzzz|..^vzzzzz.."), 30000);
    }

    void init() {
        m_doc = std::make_unique<QTextDocument>();
        m_highlighter = std::make_unique<BodyHighlighter>();
        m_highlighter->setTypesetter(m_typesetter.get());
        m_highlighter->attach(m_doc.get());
    }
    void cleanup() {
        m_highlighter.reset();
        m_doc.reset();
    }

    void formats_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<QString>("formats");

        QTest::newRow("bold, cursor away") << "**bold** x" << 10 << 10 << "zzbbbbzz..";
        QTest::newRow("bold, cursor at its start") << "**bold** x" << 0 << 0 << "bbbbbbbb..";
        QTest::newRow("bold, cursor at its end") << "**bold** x" << 8 << 8 << "bbbbbbbb..";
        QTest::newRow("bold, selection ending inside") << "x **bold**" << 0 << 5 << "..bbbbbbbb";
        QTest::newRow("bold, selection around it") << "x **bold** y" << 0 << 12 << "..zzbbbbzz..";
        QTest::newRow("bold-italic") << "***ab*** c" << 10 << 10 << "zzzBBzzz..";
        QTest::newRow("italic and reference") << "*i* [[R]]" << 9 << 9 << "ziz.aaaaa";
        QTest::newRow("bullet") << "* item" << 6 << 6 << "*.....";
        QTest::newRow("bullets on two lines") << "* a\n  * b" << 0 << 0 << "*..|..*..";
        QTest::newRow("formula, cursor outside") << "$$x^2$$ a" << 9 << 9 << "^vzzzzz..";
        QTest::newRow("formula, cursor inside") << "$$x^2$$ a" << 3 << 3 << ".........";
        QTest::newRow("formula, cursor at its end") << "$$x^2$$ a" << 7 << 7 << ".........";
        QTest::newRow("empty formula is text") << "$$$$ a" << 6 << 6 << "......";
        QTest::newRow("unparsable body is plain") << "**[[a**]] *b*" << 13 << 13 << ".............";
    }
    void formats() {
        QFETCH(QString, body);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(QString, formats);
        m_doc->setPlainText(body);
        m_highlighter->setSelection({selectionStart, selectionEnd});
        m_highlighter->rehighlight();
        QCOMPARE(describe(*m_doc), formats);
    }

    // Hidden marks take no room at all; shown, they do.
    void hiddenMarksTakeNoRoom() {
        m_doc->setPlainText(QStringLiteral("**bold** *it* x"));
        m_highlighter->setSelection({15, 15});
        m_highlighter->rehighlight();
        QCOMPARE(xOf(*m_doc, 2), xOf(*m_doc, 0));
        QCOMPARE(xOf(*m_doc, 8), xOf(*m_doc, 6));
        QCOMPARE(xOf(*m_doc, 10), xOf(*m_doc, 9));
        QCOMPARE(xOf(*m_doc, 13), xOf(*m_doc, 12));
        m_highlighter->setSelection({0, 0});
        QVERIFY(xOf(*m_doc, 2) - xOf(*m_doc, 0) > 3);
        QCOMPARE(xOf(*m_doc, 10), xOf(*m_doc, 9));  // the italic is not touched
    }

    // A typeset formula reserves its picture's width at its first "$" and its height in the
    // line; the rest of its source takes no room.
    void formulaReservesItsPicture() {
        m_doc->setPlainText(QStringLiteral("a $$x^2$$ b"));
        m_highlighter->setSelection({11, 11});
        m_highlighter->rehighlight();
        const QTextBlock block = m_doc->begin();
        const auto* data = static_cast<const BodyHighlighter::BlockData*>(block.userData());
        QVERIFY(data);
        QCOMPARE(data->formulas.size(), 1);
        const BodyHighlighter::PlacedFormula formula = data->formulas.first();
        QCOMPARE(formula.position, 2);
        QCOMPARE(formula.length, 7);
        const FormulaImage& image = formula.image;
        QVERIFY(image.ok());
        QVERIFY(qAbs(xOf(*m_doc, 3) - xOf(*m_doc, 2) - image.size.width()) < 0.5);
        QCOMPARE(xOf(*m_doc, 9), xOf(*m_doc, 3));
        const QTextLine line = block.layout()->lineAt(0);
        QVERIFY(line.ascent() >= image.baseline - 0.5);
        QVERIFY(line.descent() >= image.descent() - 0.5);

        // Inside it, the source shows and the paragraph holds no picture.
        m_highlighter->setSelection({4, 4});
        QVERIFY(!m_doc->begin().userData());
        QVERIFY(xOf(*m_doc, 3) - xOf(*m_doc, 2) < image.size.width());
    }

    // Until its picture arrives a formula shows its source; then all its lines are formatted.
    void formulaOverLinesWhenItArrives() {
        m_doc->setPlainText(QStringLiteral("$$y +\nz$$ w"));
        m_highlighter->setSelection({11, 11});
        m_highlighter->rehighlight();
        QCOMPARE(describe(*m_doc), QStringLiteral(".....|....."));
        QTRY_COMPARE_WITH_TIMEOUT(describe(*m_doc), QStringLiteral("^vzzz|zzz.."), 30000);
    }

    // The line height reaches every paragraph, pasted ones included, and adds the same room
    // below each line.
    void lineHeightReachesEveryParagraph() {
        m_doc->setPlainText(QStringLiteral("one\ntwo"));
        m_highlighter->setLineHeight(1.5);
        const auto distances = [this] {
            QList<qreal> out;
            for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
                out << (b.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
                            ? b.blockFormat().lineHeight()
                            : 0);
            }
            return out;
        };
        const qreal distance = distances().first();
        QVERIFY(distance > 0);
        QCOMPARE(distances(), (QList<qreal>{distance, distance}));
        QTextCursor cursor(m_doc.get());
        cursor.movePosition(QTextCursor::End);
        cursor.insertFragment(
            QTextDocumentFragment::fromPlainText(QStringLiteral("\nthree\nfour")));
        QTRY_COMPARE(distances(), (QList<qreal>{distance, distance, distance, distance}));
        QCOMPARE(m_doc->toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
        m_highlighter->setLineHeight(1.0);
        QCOMPARE(distances(), (QList<qreal>{0, 0, 0, 0}));
    }

    // Typing formats the edited paragraph only; a cursor move formats only the paragraphs whose
    // marks appear or vanish; a change that makes a formula span other lines formats those.
    void formatsOnlyWhatChanged() {
        m_doc->setPlainText(QStringLiteral("a **b** c\nplain\n$$x^2$$ y\nmore\n*i* end"));
        const int end = m_doc->characterCount() - 1;
        m_highlighter->setSelection({end, end});
        m_highlighter->rehighlight();
        m_highlighter->takeHighlightedBlocks();

        QTextCursor cursor(m_doc.get());
        cursor.setPosition(12);  // in "plain"
        cursor.insertText(QStringLiteral("x"));
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), QList<int>{1});

        m_highlighter->setSelection({4, 4});  // into the bold span
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), QList<int>{0});
        m_highlighter->setSelection({end - 4, end - 4});  // to the italic's end
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), (QList<int>{0, 4}));
        m_highlighter->setSelection({12, 13});  // within plain text
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), QList<int>{4});
        m_highlighter->setSelection({11, 11});
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), QList<int>{});

        // "$$" at the start of "xplain" opens a formula that runs to the next line's "$$": the
        // formula there is gone.
        QCOMPARE(describe(*m_doc).section(QLatin1Char('|'), 2, 2), QStringLiteral("^vzzzzz.."));
        cursor.setPosition(10);
        cursor.insertText(QStringLiteral("$$"));
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), (QList<int>{1, 2}));
        QCOMPARE(describe(*m_doc).section(QLatin1Char('|'), 2, 2), QStringLiteral("........."));
        // Taking it away formats both again.
        cursor.setPosition(10);
        cursor.setPosition(12, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QCOMPARE(sorted(m_highlighter->takeHighlightedBlocks()), (QList<int>{1, 2}));
    }

    // The record of formatted paragraphs is drained only by a caller that asks for it: in the
    // app nobody does, so it must stay bounded however long the body is edited, and still hold
    // the newest paragraphs.
    void highlightedRecordStaysBounded() {
        QString body;
        for (int i = 0; i < 600; ++i) {
            body += QStringLiteral("line *%1*\n").arg(i);
        }
        m_doc->setPlainText(body);
        for (int round = 0; round < 10; ++round) {
            m_highlighter->rehighlight();
        }
        QTextCursor cursor(m_doc->findBlockByNumber(599));
        cursor.insertText(QStringLiteral("x"));
        const QList<int> recorded = m_highlighter->takeHighlightedBlocks();
        QVERIFY(recorded.size() <= BodyHighlighter::kHighlightedKept);
        QCOMPARE(recorded.constLast(), 599);
        QVERIFY(m_highlighter->takeHighlightedBlocks().isEmpty());
    }

    // The mirror follows every kind of change a field makes (typing, deleting, pasting lines,
    // formats, replacing everything) and always reads as the document's plain text; a change
    // of formats only is told apart from one of the text.
    void mirrorFollowsTheDocument() {
        QTextDocument doc;
        doc.documentLayout();
        doc.setPlainText(QStringLiteral("first line\nsecond\u00a0line"));
        DocumentTextMirror mirror;
        mirror.reset(&doc);
        QList<bool> reported;
        connect(&doc, &QTextDocument::contentsChange, this,
                [&](int position, int removed, int added) {
                    reported << mirror.follow(position, removed, added);
                });
        QRandomGenerator random(7);
        for (int round = 0; round < 400; ++round) {
            reported.clear();
            const int length = doc.characterCount() - 1;
            QTextCursor cursor(&doc);
            const int at = random.bounded(length + 1);
            cursor.setPosition(at);
            cursor.setPosition(std::min(length, at + random.bounded(6)), QTextCursor::KeepAnchor);
            const int action = random.bounded(6);
            bool textChanges = true;
            if (action == 0) {
                cursor.insertText(QStringLiteral("x"));
            } else if (action == 1) {
                cursor.insertText(QStringLiteral("two\nlines\u00a0and"));
            } else if (action == 2) {
                textChanges = cursor.hasSelection();
                cursor.removeSelectedText();
            } else if (action == 3) {
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                cursor.mergeCharFormat(bold);
                textChanges = false;
            } else if (action == 4) {
                cursor.insertBlock();
            } else if (round % 50 == 0) {
                doc.setPlainText(QStringLiteral("all new\ntext"));
            } else {
                continue;
            }
            QCOMPARE(mirror.text(), doc.toPlainText());
            if (!textChanges && !reported.isEmpty()) {
                QVERIFY(!reported.contains(true));
            }
        }
    }

    // The mirror follows the document while the texts it gave out are still held elsewhere (the
    // editor keeps the last ones for its value and its undo step), and those stay as they were:
    // each new text is written into a buffer of an older one that nobody holds any more.
    void mirrorFollowsWhileItsTextsAreHeld() {
        QTextDocument doc;
        doc.documentLayout();
        doc.setPlainText(QStringLiteral("a text to start from"));
        DocumentTextMirror mirror;
        mirror.reset(&doc);
        connect(
            &doc, &QTextDocument::contentsChange, this,
            [&](int position, int removed, int added) { mirror.follow(position, removed, added); });
        QList<QString> held;
        QStringList values;  // what each held text read when it was taken, copied apart
        QRandomGenerator random(11);
        for (int round = 0; round < 300; ++round) {
            QTextCursor cursor(&doc);
            const int length = doc.characterCount() - 1;
            cursor.setPosition(random.bounded(length + 1));
            if (random.bounded(4) == 0 && cursor.position() < length) {
                cursor.deleteChar();
            } else {
                cursor.insertText(QString(QChar(u'a' + random.bounded(26))));
            }
            QCOMPARE(mirror.text(), doc.toPlainText());
            held.append(mirror.text());
            values.append(QString(mirror.text().constData(), mirror.text().size()));
            // The holders let go of all but the last few, as many as it happens.
            while (held.size() > 1 + random.bounded(3)) {
                held.removeFirst();
                values.removeFirst();
            }
            for (qsizetype i = 0; i < held.size(); ++i) {
                QCOMPARE(held.at(i), values.at(i));
            }
        }
    }

private:
    std::unique_ptr<FormulaTypesetter> m_typesetter;
    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<BodyHighlighter> m_highlighter;
};

QTEST_MAIN(TestBodyHighlighter)
#include "tst_body_highlighter.moc"
