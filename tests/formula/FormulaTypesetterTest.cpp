#include "formula/FormulaEngine.h"
#include "formula/FormulaSvg.h"
#include "formula/FormulaTypesetter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The amount of ink in an image: the sum of its alpha over all pixels, in whole pixels.
qint64 ink(const QImage& image) {
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            sum += qAlpha(line[x]);
        }
    }
    return sum / 255;
}

FormulaRequest request(const QString& tex, FormulaStyle style = FormulaStyle::Inline) {
    FormulaRequest r;
    r.tex = tex;
    r.style = style;
    r.xHeight = FormulaRequest::xHeightForEm(20);
    return r;
}

}  // namespace

class FormulaTypesetterTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FormulaEngine m_engine;  // used on this thread only

    FormulaSvg typesetSvg(const QString& tex, bool display) {
        const FormulaEngine::Result result = m_engine.typeset(tex, display);
        if (!result.ok()) {
            qWarning() << tex << result.error;
        }
        return FormulaSvg::parse(result.svg);
    }

private slots:
    void initTestCase() { QVERIFY2(m_engine.load(), qPrintable(m_engine.loadError())); }

    void typesetsOnTheBaselineInTheColourAsked() {
        FormulaTypesetter typesetter(QString{});
        FormulaRequest r = request(QStringLiteral("\\frac{1}{2} + y"));
        r.color = QColor(200, 0, 0);
        r.devicePixelRatio = 2;
        QSignalSpy typeset(&typesetter, &FormulaTypesetter::typeset);
        QVERIFY(!typesetter.request(r));  // never answered on the spot the first time
        QVERIFY(typeset.wait(30000));
        const FormulaImage image = qvariant_cast<FormulaImage>(typeset.first().at(1));
        QVERIFY2(image.ok(), qPrintable(image.error));
        QCOMPARE(image.image.devicePixelRatio(), 2.0);
        QVERIFY(std::abs(image.image.width() - 2 * image.size.width()) <= 1);
        QVERIFY(std::abs(image.image.height() - 2 * image.size.height()) <= 1);
        // A fraction stands above and below the baseline, by roughly one em at most.
        QVERIFY(image.baseline > 10 && image.baseline < 30);
        QVERIFY(image.descent() > 3 && image.descent() < 20);
        QVERIFY(ink(image.image) > 100);
        // Drawn in the colour asked for (currentColor replaced).
        QRgb darkest = 0;
        for (int y = 0; y < image.image.height(); ++y) {
            for (int x = 0; x < image.image.width(); ++x) {
                const QRgb pixel = image.image.pixel(x, y);
                if (qAlpha(pixel) > qAlpha(darkest)) {
                    darkest = pixel;
                }
            }
        }
        QCOMPARE(qAlpha(darkest), 255);
        QVERIFY(qRed(darkest) > 150 && qGreen(darkest) < 50 && qBlue(darkest) < 50);

        // Asked again, it is answered at once from memory.
        const std::optional<FormulaImage> again = typesetter.request(r);
        QVERIFY(again);
        QCOMPARE(again->image, image.image);
        QCOMPARE(again->baseline, image.baseline);
    }

    void displayStyleSetsLimitsAboveAndBelow() {
        const QString sum = QStringLiteral("\\sum_{i=1}^{n} i");
        const FormulaSvg inlineSvg = typesetSvg(sum, false);
        const FormulaSvg displaySvg = typesetSvg(sum, true);
        QVERIFY(inlineSvg.isValid() && displaySvg.isValid());
        // Limits beside the sign inline, above and below it in display style.
        QVERIFY(displaySvg.viewBox().height() > 1.4 * inlineSvg.viewBox().height());
        QVERIFY(displaySvg.viewBox().width() < inlineSvg.viewBox().width());
    }

    // In running text a fraction at the formula's own size is set as \\dfrac sets it, its parts at
    // that size instead of TeX's script size, and no script level is smaller than the first:
    // the smallest glyphs of an inline formula stay legible. Explicit text style is kept, and
    // scripts still shrink.
    void inlineFormulasKeepTheirSmallestGlyphsLegible_data() {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<QString>("like");
        // The height of the inline formula over that of `like` inline: within these.
        QTest::addColumn<qreal>("low");
        QTest::addColumn<qreal>("high");
        QTest::newRow("fraction") << "\\frac{x}{y}"
                                  << "\\dfrac{x}{y}" << 0.98 << 1.02;
        QTest::newRow("fraction of fractions") << "\\frac{\\frac{a}{b}}{c}"
                                               << "\\dfrac{\\dfrac{a}{b}}{c}" << 0.98 << 1.02;
        QTest::newRow("among other terms")
            << "\\nabla \\cdot E = \\frac{\\rho}{\\varepsilon_0}"
            << "\\nabla \\cdot E = \\dfrac{\\rho}{\\varepsilon_0}" << 0.98 << 1.02;
        QTest::newRow("binomial") << "\\binom{n}{k}"
                                  << "\\dbinom{n}{k}" << 0.98 << 1.02;
        QTest::newRow("explicit text style stays") << "\\tfrac{x}{y}"
                                                   << "\\dfrac{x}{y}" << 0.0 << 0.9;
        QTest::newRow("explicit text-style binomial stays") << "\\tbinom{n}{k}"
                                                            << "\\dbinom{n}{k}" << 0.0 << 0.9;
        QTest::newRow("explicit text style over a fraction stays") << "\\textstyle \\frac{x}{y}"
                                                                   << "\\dfrac{x}{y}" << 0.0 << 0.9;
        QTest::newRow("a fraction in a script stays a script") << "e^{\\frac{x}{y}}"
                                                               << "e^{\\dfrac{x}{y}}" << 0.0 << 0.9;
    }
    void inlineFormulasKeepTheirSmallestGlyphsLegible() {
        QFETCH(QString, tex);
        QFETCH(QString, like);
        QFETCH(qreal, low);
        QFETCH(qreal, high);
        const FormulaSvg formula = typesetSvg(tex, false);
        const FormulaSvg model = typesetSvg(like, false);
        QVERIFY(formula.isValid() && model.isValid());
        const qreal ratio = formula.viewBox().height() / model.viewBox().height();
        QVERIFY2(ratio >= low && ratio <= high, qPrintable(QString::number(ratio)));
    }

    void secondLevelScriptsAreAsLargeAsTheFirst() {
        // x^{x^{x}} against x^{xx}: the same glyphs, one level down instead of beside.
        const qreal nested = typesetSvg("x^{x^{x}}", false).viewBox().width();
        const qreal beside = typesetSvg("x^{xx}", false).viewBox().width();
        QVERIFY2(nested > beside - 20, qPrintable(QString("%1 < %2").arg(nested).arg(beside)));
    }

    void errorsAreReported_data() {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing brace") << "\\frac{1"
                                       << "Missing close brace";
        QTest::newRow("unknown macro") << "x + \\nosuchmacro"
                                       << "Undefined control sequence";
        QTest::newRow("unknown environment") << "\\begin{nosuchenv}x\\end{nosuchenv}"
                                             << "Unknown environment";
        QTest::newRow("extra close brace") << "x}"
                                           << "Extra close brace";
    }

    void errorsAreReported() {
        QFETCH(QString, tex);
        QFETCH(QString, message);
        const FormulaEngine::Result result = m_engine.typeset(tex, false);
        QVERIFY(!result.ok());
        QVERIFY(result.svg.isEmpty());
        QVERIFY2(result.error.contains(message), qPrintable(result.error));
    }

    void definitionsStayInTheirFormula() {
        QVERIFY(m_engine.typeset(QStringLiteral("\\newcommand{\\R}{\\mathbb{R}} x \\in \\R"), false)
                    .ok());
        QVERIFY(!m_engine.typeset(QStringLiteral("x \\in \\R"), false).ok());
    }

    void typesetterReportsErrorsWithoutPicture() {
        FormulaTypesetter typesetter(QString{});
        const FormulaImage image = typesetter.typesetAndWait(request(QStringLiteral("\\frac{1")));
        QVERIFY(!image.ok());
        QVERIFY(image.image.isNull());
        QVERIFY(image.error.contains(QStringLiteral("Missing close brace")));
    }

    void stretchyPiecesAreDrawn_data() {
        QTest::addColumn<QString>("tex");
        QTest::newRow("overbrace") << "\\overbrace{a+b+c+d+e+f}^{n}";
        QTest::newRow("long arrow") << "A \\xrightarrow{\\text{a long label}} B";
        QTest::newRow("tall parenthesis")
            << "\\left(\\begin{matrix}a\\\\b\\\\c\\\\d\\\\e\\\\f\\end{matrix}\\right)";
    }

    void stretchyPiecesAreDrawn() {
        QFETCH(QString, tex);
        const FormulaSvg svg = typesetSvg(tex, true);
        QVERIFY(svg.isValid());
        QVERIFY(svg.pieceCount() > 0);
        const qreal xHeight = FormulaRequest::xHeightForEm(40);
        const qint64 full = ink(svg.render(xHeight, Qt::black, 1).image);
        const qint64 bare = ink(svg.renderWithoutPieces(xHeight, Qt::black, 1).image);
        QVERIFY2(full > bare + 20, qPrintable(QStringLiteral("%1 vs %2").arg(full).arg(bare)));
        // Clipped to their place: the pieces add a line's worth of ink, not a scaled glyph.
        QVERIFY2(full < bare * 2, qPrintable(QStringLiteral("%1 vs %2").arg(full).arg(bare)));
    }

    void inkScalesWithTheSize() {
        // Letters MathJax has no outlines for (here Chinese) are drawn as SVG text; they must be
        // filled only, not also stroked with a one-pixel pen that makes small formulas bold:
        // four times the size gives sixteen times the ink.
        const FormulaSvg svg = typesetSvg(QStringLiteral("\\text{中文字体} + x_{ijk}"), false);
        const qint64 small = ink(svg.render(FormulaRequest::xHeightForEm(12), Qt::black, 1).image);
        const qint64 large = ink(svg.render(FormulaRequest::xHeightForEm(48), Qt::black, 1).image);
        const qreal ratio = qreal(small) * 16 / large;
        QVERIFY2(ratio > 0.9 && ratio < 1.1, qPrintable(QString::number(ratio)));
    }

    void tableRulesAreLinesNotFilledBoxes() {
        const FormulaSvg svg = typesetSvg(
            QStringLiteral("\\begin{array}{|c|c|}\\hline a & b \\\\ \\hline\\end{array}"), true);
        const FormulaImage image = svg.render(FormulaRequest::xHeightForEm(40), Qt::black, 1);
        const qint64 area = qint64(image.image.width()) * image.image.height();
        QVERIFY2(ink(image.image) < area / 3, qPrintable(QString::number(ink(image.image))));
    }

    void diskCacheServesTheNextRunWithoutTheEngine() {
        const QString file = m_dir.filePath(QStringLiteral("formula-cache"));
        const FormulaRequest r = request(QStringLiteral("\\sqrt{x^2+1}"), FormulaStyle::Display);
        FormulaImage first;
        {
            FormulaTypesetter typesetter(file);
            first = typesetter.typesetAndWait(r);
            QVERIFY(first.ok());
            QVERIFY(typesetter.engineStarted());
            QVERIFY(!typesetter.typesetAndWait(request(QStringLiteral("\\frac{1"))).ok());
        }
        FormulaTypesetter typesetter(file);
        QVERIFY(!typesetter.cached(r));  // the disk is read off this thread, never here
        const FormulaImage second = typesetter.typesetAndWait(r);
        QCOMPARE(second.image, first.image);
        QCOMPARE(second.baseline, first.baseline);
        // Another size and colour are drawn from the same entry.
        FormulaRequest bigger = r;
        bigger.xHeight *= 2;
        bigger.color = Qt::blue;
        const FormulaImage big = typesetter.typesetAndWait(bigger);
        QVERIFY(big.ok());
        QVERIFY(std::abs(big.size.width() - 2 * first.size.width()) < 0.01);
        // Errors are remembered too.
        QVERIFY(!typesetter.typesetAndWait(request(QStringLiteral("\\frac{1"))).ok());
        QVERIFY(!typesetter.engineStarted());
    }

    void corruptDiskCacheIsIgnored() {
        const QString file = m_dir.filePath(QStringLiteral("corrupt-cache"));
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray(4096, '\xff'));
        raw.close();
        const FormulaRequest r = request(QStringLiteral("e^{i\\pi} + 1 = 0"));
        {
            FormulaTypesetter typesetter(file);
            QVERIFY(typesetter.typesetAndWait(r).ok());
        }
        FormulaTypesetter typesetter(file);  // the file was started afresh and holds the formula
        QVERIFY(typesetter.typesetAndWait(r).ok());
        QVERIFY(!typesetter.engineStarted());
    }

    void callbacksRunOnceForEveryoneAskingButNotForTheDestroyed() {
        FormulaTypesetter typesetter(QString{});
        const FormulaRequest r = request(QStringLiteral("a^2 + b^2 = c^2"));
        int calls = 0;
        auto gone = std::make_unique<QObject>();
        QObject alive;
        QSignalSpy typeset(&typesetter, &FormulaTypesetter::typeset);
        typesetter.request(r, &alive, [&](const FormulaImage& image) { calls += image.ok(); });
        typesetter.request(r, gone.get(), [&](const FormulaImage&) { calls += 100; });
        typesetter.request(r, nullptr, [&](const FormulaImage& image) { calls += image.ok(); });
        gone.reset();
        QVERIFY(typeset.wait(30000));
        QCOMPARE(typeset.size(), 1);  // typeset once for the three requests
        QCOMPARE(calls, 2);
    }
};

QTEST_MAIN(FormulaTypesetterTest)
#include "FormulaTypesetterTest.moc"
