#include "browse/CardBodyLayout.h"
#include "markup/TextCompiler.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include <optional>

namespace {

constexpr qreal kWidth = 300;

QFont bodyFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    return font;
}

CardBodyLayout::Style bodyStyle() {
    CardBodyLayout::Style style;
    style.font = bodyFont();
    style.color = QColor(0x22, 0x22, 0x22);
    style.accentColor = QColor(0x1a, 0x73, 0xe8);
    return style;
}

// A picture standing in for a typeset formula: `width` wide, `above` over the baseline and
// `below` under it.
FormulaImage picture(qreal width, qreal above, qreal below) {
    FormulaImage image;
    image.size = QSizeF(width, above + below);
    image.baseline = above;
    image.image = QImage(int(width), int(above + below), QImage::Format_ARGB32_Premultiplied);
    image.image.fill(Qt::black);
    return image;
}

// Lays `body` out as a tile does, with formulas answered by `lookup` (none known without one).
CardBodyLayout laidOut(const QString& body, qreal lineHeight = 1.0, int lines = 0,
                       const CardBodyLayout::FormulaLookup& lookup = {}) {
    CardBodyLayout layout;
    layout.build(TextCompiler(body).buildRichText(RunStyle{}, true, {}, true), bodyStyle(), lookup);
    layout.layout(kWidth, lineHeight, lines);
    return layout;
}

// A paragraph that wraps onto several lines at kWidth.
const QString kLong = QStringLiteral(
    "A paragraph long enough to wrap onto three lines of the tile, or very nearly so, "
    "with some more words after those.");

}  // namespace

class TestCardBodyLayout : public QObject {
    Q_OBJECT

private slots:
    // The body style's extra line height goes around paragraphs, half above and half below: lines
    // that a paragraph wraps onto follow each other at the font's own line spacing.
    void lineHeightSpacesParagraphsNotWrappedLines_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("one line") << "One line" << 1 << false;
        QTest::newRow("two paragraphs") << "One\nTwo" << 2 << false;
        QTest::newRow("an empty paragraph") << "One\n\nThree" << 3 << false;
        QTest::newRow("a wrapped paragraph") << kLong << 1 << true;
        QTest::newRow("wrapped between two") << "Before\n" + kLong + "\nAfter" << 3 << true;
    }
    void lineHeightSpacesParagraphsNotWrappedLines() {
        QFETCH(QString, body);
        QFETCH(int, paragraphs);
        QFETCH(bool, wraps);
        const CardBodyLayout tight = laidOut(body);
        const int lines = int(tight.lines().size());
        QCOMPARE(tight.lines().back().paragraph + 1, paragraphs);
        QCOMPARE(lines > paragraphs, wraps);
        // Without formulas every line of one font is as high as the next.
        const qreal pitch = tight.height() / lines;
        const qreal ascent = tight.lineBaselines().first();

        const qreal lineHeight = 1.7;
        const qreal leading = pitch * (lineHeight - 1);
        const CardBodyLayout spaced = laidOut(body, lineHeight);
        QCOMPARE(int(spaced.lines().size()), lines);
        const QList<qreal> baselines = spaced.lineBaselines();
        QVERIFY(qAbs(baselines.first() - (leading / 2 + ascent)) < 0.01);
        for (int line = 1; line < lines; ++line) {
            const bool newParagraph = spaced.lines()[size_t(line)].paragraph !=
                                      spaced.lines()[size_t(line - 1)].paragraph;
            QVERIFY2(qAbs(baselines[line] - baselines[line - 1] -
                          (newParagraph ? pitch + leading : pitch)) < 0.01,
                     qPrintable(QString("line %1").arg(line)));
        }
        QVERIFY(qAbs(spaced.height() - (lines * pitch + paragraphs * leading)) < 0.01);
        // Every line owns the room from the line above it down to the one below.
        for (size_t line = 1; line < spaced.lines().size(); ++line)
            QCOMPARE(spaced.lines()[line].top, spaced.lines()[line - 1].bottom);
        QCOMPARE(spaced.lines().back().bottom, spaced.height());
    }

    // A line limit keeps that many lines and cuts the last one kept for "…" when more follows.
    void lineLimit_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("limit");  // -1: as many lines as the body has
        QTest::addColumn<int>("lines");  // -1: every line
        QTest::addColumn<bool>("truncated");
        QTest::newRow("no limit") << kLong << 0 << -1 << false;
        QTest::newRow("limit past the end") << kLong << 50 << -1 << false;
        QTest::newRow("text ends on the last allowed line") << kLong << -1 << -1 << false;
        QTest::newRow("cut inside a paragraph") << kLong << 2 << 2 << true;
        QTest::newRow("cut before a paragraph") << "a\nb\nc" << 2 << 2 << true;
        QTest::newRow("an empty paragraph counts") << "a\n\nb" << 2 << 2 << true;
        QTest::newRow("no limit either") << "a\nb\nc" << CardBodyLayout::kNoLineLimit << 3 << false;
    }
    void lineLimit() {
        QFETCH(QString, body);
        QFETCH(int, limit);
        QFETCH(int, lines);
        QFETCH(bool, truncated);
        const int all = int(laidOut(body).lines().size());
        QVERIFY(all >= 3);
        const CardBodyLayout layout = laidOut(body, 1.7, limit < 0 ? all : limit);
        QCOMPARE(int(layout.lines().size()), lines < 0 ? all : lines);
        QCOMPARE(layout.truncated(), truncated);
        const CardBodyLayout::Line& last = layout.lines().back();
        QCOMPARE(last.clipX >= 0, truncated);
        // The last line shown ends the body: half the extra line height below it, cut or not.
        const CardBodyLayout tight = laidOut(body, 1.0, limit < 0 ? all : limit);
        const qreal pitch = tight.height() / qreal(tight.lines().size());
        const CardBodyLayout::Line& tightLast = tight.lines().back();
        QVERIFY(qAbs((last.bottom - last.baseline) -
                     (tightLast.bottom - tightLast.baseline + pitch * 0.7 / 2)) < 0.01);
        if (truncated) {
            // The ellipsis fits after the cut, and the cut leaves no blank at the end.
            const qreal ellipsis = QFontMetricsF(bodyFont()).horizontalAdvance(u'…');
            QVERIFY(last.clipX + ellipsis <= kWidth + 0.01);
            const QString& text = layout.paragraphs()[size_t(last.paragraph)].text;
            QVERIFY(last.clipPosition == 0 || !text.at(last.clipPosition - 1).isSpace());
        }
    }

    // A typeset formula is one zero-width space as wide as its picture, whose baseline lies on
    // the line's; the line grows to hold the picture. Until a picture is known, and when a formula
    // cannot be typeset, its source is shown.
    void formulasTakeTheRoomOfTheirPictures_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("known");  // 0 pending, 1 typeset, 2 failed
        QTest::addColumn<QString>("shown");
        QTest::newRow("typeset") << "Area $$x^2$$ grows" << 1 << QString("Area \u200B grows");
        QTest::newRow("pending") << "Area $$x^2$$ grows" << 0 << QString("Area x^2 grows");
        QTest::newRow("failed") << "Area $$\\frac{1$$ grows" << 2 << QString("Area \\frac{1 grows");
    }
    void formulasTakeTheRoomOfTheirPictures() {
        QFETCH(QString, body);
        QFETCH(int, known);
        QFETCH(QString, shown);
        const FormulaImage tall = picture(40, 30, 12);
        QList<FormulaRequest> asked;
        auto lookup = [&](const FormulaRequest& request) -> std::optional<FormulaImage> {
            asked.append(request);
            if (known == 0)
                return std::nullopt;
            return known == 1 ? tall : FormulaImage::failure("bad");
        };
        const CardBodyLayout plain = laidOut("Area grows");
        const CardBodyLayout layout = laidOut(body, 1.0, 0, lookup);
        QCOMPARE(layout.shownText(), shown);
        QCOMPARE(asked.size(), 1);
        QVERIFY(!asked.first().display());
        const QList<CardBodyLayout::FormulaBox> boxes = layout.formulaBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().typeset, known == 1);
        QCOMPARE(boxes.first().failed, known == 2);
        if (known != 1) {
            QCOMPARE(layout.height(), plain.height());
            return;
        }
        const CardBodyLayout::FormulaBox& box = boxes.first();
        QVERIFY(qAbs(box.placeholder.width() - 40) < 0.5);
        QCOMPARE(box.image.size(), tall.size);
        QCOMPARE(box.image.top() + tall.baseline, box.lineBaseline);
        QVERIFY(box.image.top() >= 0);
        QCOMPARE(box.image.bottom(), layout.height());
        QVERIFY(layout.height() > plain.height());
    }

    // A display formula alone on its line is centred; one wider than the layout can be dragged
    // sideways, and only where it is.
    void displayFormulas_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("left");
        QTest::addColumn<bool>("wide");
        QTest::newRow("narrow, centred") << 100.0 << 100.0 << false;
        QTest::newRow("as wide as the layout") << kWidth << 0.0 << false;
        QTest::newRow("wider") << 2 * kWidth << 0.0 << true;
    }
    void displayFormulas() {
        QFETCH(qreal, width);
        QFETCH(qreal, left);
        QFETCH(bool, wide);
        const FormulaImage image = picture(width, 20, 10);
        const CardBodyLayout layout =
            laidOut("Before\n$$\\sum_i i$$\nAfter", 1.0, 0,
                    [&](const FormulaRequest& request) -> std::optional<FormulaImage> {
                        return request.display() ? std::optional(image) : std::nullopt;
                    });
        const CardBodyLayout::FormulaBox box = layout.formulaBoxes().first();
        QVERIFY(box.display && box.typeset);
        QCOMPARE(box.line, 1);
        QVERIFY(qAbs(box.image.left() - left) < 0.5);
        const QPointF onIt(kWidth / 2, box.image.center().y());
        QCOMPARE(layout.wideFormulaAt(onIt) != nullptr, wide);
        QVERIFY(!layout.wideFormulaAt(QPointF(kWidth / 2, layout.lineBaselines().first())));
    }

    // References are found where they are drawn, not past the cut of the last line.
    void referencesAreFoundWhereTheyAre() {
        const CardBodyLayout layout = laidOut("Read *more* in [[Other card]] later");
        const QList<QRectF> rects = layout.referenceRects();
        QCOMPARE(rects.size(), 1);
        QCOMPARE(layout.referenceAt(rects.first().center()), "Other card");
        QCOMPARE(layout.referenceAt(rects.first().topLeft() - QPointF(5, -2)), "");
        QCOMPARE(layout.referenceAt(QPointF(rects.first().center().x(), -5)), "");

        // A reference that wraps, cut after its first line.
        const QString title = QString("word ").repeated(30).trimmed();
        const CardBodyLayout cut = laidOut("[[" + title + "]]", 1.0, 1);
        QVERIFY(cut.truncated());
        const CardBodyLayout::Line& last = cut.lines().back();
        QCOMPARE(cut.referenceAt(QPointF(last.clipX - 2, last.baseline - 3)), title);
        QCOMPARE(cut.referenceAt(QPointF(last.clipX + 4, last.baseline - 3)), "");
    }
};

QTEST_MAIN(TestCardBodyLayout)
#include "tst_card_body_layout.moc"
