// The body field's highlighting against a bare document: pasting a 1 MB body, and one keystroke
// in a 10,000-character body (with the cursor following it), and for scale one in a 1 MB body. Each
// figure is the time with the highlighter and its ratio to the same operation on a QTextDocument
// without one, measured in the same run.
//   highlight_bench [--rounds N]
#include "BenchBodies.h"
#include "BenchSupport.h"
#include "editor/BodyHighlighter.h"
#include "formula/FormulaTypesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::median;

struct Setup {
    std::unique_ptr<QTextDocument> doc = std::make_unique<QTextDocument>();
    std::unique_ptr<BodyHighlighter> highlighter;

    Setup(bool highlighted, FormulaTypesetter* typesetter) {
        doc->documentLayout();
        if (highlighted) {
            highlighter = std::make_unique<BodyHighlighter>();
            highlighter->setTypesetter(typesetter);
            highlighter->attach(doc.get());
        }
    }
};

// Milliseconds to paste `body` into an empty document.
double paste(bool highlighted, const QString& body, FormulaTypesetter* typesetter) {
    Setup setup(highlighted, typesetter);
    QTextCursor cursor(setup.doc.get());
    QElapsedTimer timer;
    timer.start();
    cursor.insertText(body);
    if (setup.highlighter) {
        setup.highlighter->setSelection({cursor.position(), cursor.position()});
    }
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds per keystroke (median), typing in the middle of `body`.
double keystroke(bool highlighted, const QString& body, FormulaTypesetter* typesetter, int rounds) {
    Setup setup(highlighted, typesetter);
    setup.doc->setPlainText(body);
    if (setup.highlighter) {
        setup.highlighter->rehighlight();
    }
    QTextCursor cursor(setup.doc.get());
    cursor.setPosition(int(body.size() / 2));
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        cursor.insertText(QStringLiteral("a"));
        if (setup.highlighter) {
            setup.highlighter->setSelection({cursor.position(), cursor.position()});
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::runOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    const int rounds = BenchSupport::roundsOption(argc, argv, 200);
    // The formulas of the bodies are typeset beforehand: the figures are the highlighting's.
    FormulaTypesetter typesetter{QString{}};
    {
        QTextDocument doc;
        BodyHighlighter warm;
        warm.setTypesetter(&typesetter);
        warm.attach(&doc);
        for (const char* tex : {"x^2", "\\frac{1}{2}"}) {
            for (FormulaStyle style : {FormulaStyle::Inline, FormulaStyle::Display}) {
                FormulaRequest request;
                request.tex = QString::fromLatin1(tex);
                request.style = style;
                request.xHeight = FormulaRequest::xHeightOf(doc.defaultFont());
                typesetter.typesetAndWait(request);
            }
        }
    }

    const QString big = makeBenchBody(1 << 20);
    const QString small = makeBenchBody(10000);
    std::vector<double> floorPaste, litPaste;
    for (int i = 0; i < 3; ++i) {
        floorPaste.push_back(paste(false, big, &typesetter));
        litPaste.push_back(paste(true, big, &typesetter));
    }
    const double pf = median(floorPaste);
    const double pl = median(litPaste);
    std::printf("paste 1 MB:            %8.2f ms  (bare document %8.2f ms)  ratio %.2f\n", pl, pf,
                pl / pf);
    const double kf = keystroke(false, small, &typesetter, rounds);
    const double kl = keystroke(true, small, &typesetter, rounds);
    std::printf("keystroke in 10,000:   %8.3f ms  (bare document %8.3f ms)  ratio %.2f\n", kl, kf,
                kl / kf);
    // The same in a 1 MB body: the whole body is parsed again on every change.
    const double bf = keystroke(false, big, &typesetter, std::max(1, rounds / 20));
    const double bl = keystroke(true, big, &typesetter, std::max(1, rounds / 20));
    std::printf("keystroke in 1 MB:     %8.3f ms  (bare document %8.3f ms)  ratio %.2f\n", bl, bf,
                bl / bf);
    return 0;
}
