// The layout work behind the card tiles, each figure beside a floor measured in the same run:
// - a 500-character body laid out for a tile (emphasis, references, bullets, an inline formula)
//   by CardBodyText, whole and cut after 3 lines, against QTextLayout laying out the same text in
//   one format (what a plain text item does);
// - the masonry grid placing 100,000 tiles of estimated height in three columns, against a bare
//   loop that puts the same heights into the column that ends highest.
//   tile_bench [--rounds N]
#include "BenchBodies.h"
#include "BenchSupport.h"
#include "browse/CardBodyText.h"
#include "browse/MasonryView.h"
#include "formula/FormulaTypesetter.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qreal kTileWidth = 360;
constexpr int kRows = 100000;

using BenchSupport::median;

QFont bodyFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    return font;
}

// Microseconds per body laid out by CardBodyText (median of `rounds` passes over the bodies).
double bodyText(const QList<QString>& bodies, int lines, FormulaTypesetter* typesetter,
                int rounds) {
    CardBodyText body;
    body.setTypesetter(typesetter);
    body.setFont(bodyFont());
    body.setColor(QColor(0x22, 0x22, 0x22));
    body.setWidth(kTileWidth);
    body.setLineHeight(1.7);
    body.setMaximumLineCount(lines);
    body.setWithJump(true);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& text : bodies) {
            body.setText(text);
            body.forceLayout();
        }
        times.push_back(timer.nsecsElapsed() / 1e3 / bodies.size());
    }
    return median(times);
}

// The floor: the same texts (marks left in) laid out paragraph by paragraph in one format.
double plainLayout(const QList<QString>& bodies, int rounds) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    const QFont font = bodyFont();
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qreal total = 0;
        for (const QString& text : bodies) {
            for (const QString& paragraph : text.split(u'\n')) {
                QTextLayout layout(paragraph, font);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid();
                     line = layout.createLine()) {
                    line.setLineWidth(kTileWidth);
                    total += line.height();
                }
                layout.endLayout();
            }
        }
        times.push_back(timer.nsecsElapsed() / 1e3 / bodies.size());
        if (total < 0) {
            std::printf("%f", total);
        }
    }
    return median(times);
}

class RowsModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kRows;
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

// Milliseconds for the grid to place every tile (median).
double masonry(int rounds) {
    RowsModel model;
    MasonryView view;
    view.setWidth(1200);
    view.setColumns(3);
    view.setModel(&model);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        view.setRowSpacing(round % 2);  // lays the grid out again from the top
        QElapsedTimer timer;
        timer.start();
        const qreal last = view.positionOfIndex(kRows - 1);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (last < 0) {
            std::printf("no layout\n");
        }
    }
    return median(times);
}

double masonryFloor(int rounds) {
    std::vector<double> heights(kRows, 100.0);
    std::vector<double> tops(kRows);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        double ends[3] = {0, 0, 0};
        for (int i = 0; i < kRows; ++i) {
            const int column = int(std::min_element(ends, ends + 3) - ends);
            tops[i] = ends[column];
            ends[column] += heights[i] + round % 2;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (tops.back() < 0) {
            std::printf("no layout\n");
        }
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    BenchSupport::runOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    const int rounds = BenchSupport::roundsOption(argc, argv, 30);

    QList<QString> bodies;
    for (int seed = 0; seed < 200; ++seed) {
        bodies.append(makeBenchBody(500, seed));
    }
    // The formula is typeset beforehand: the figures are the layout's.
    FormulaTypesetter typesetter{QString{}};
    {
        CardBodyText warm;
        warm.setTypesetter(&typesetter);
        warm.setFont(bodyFont());
        warm.setColor(QColor(0x22, 0x22, 0x22));
        warm.setText(QStringLiteral("$$x^2$$"));
        warm.forceLayout();
        QElapsedTimer waited;
        waited.start();
        while (!warm.formulaBoxes().value(0).typeset && waited.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

    const double floor = plainLayout(bodies, rounds);
    const double whole = bodyText(bodies, 0, &typesetter, rounds);
    const double cut = bodyText(bodies, 3, &typesetter, rounds);
    std::printf("body of 500, whole:     %8.1f us  (plain layout %8.1f us)  ratio %.2f\n", whole,
                floor, whole / floor);
    std::printf("body of 500, 3 lines:   %8.1f us  (plain layout %8.1f us)  ratio %.2f\n", cut,
                floor, cut / floor);
    const double gridFloor = masonryFloor(rounds);
    const double grid = masonry(rounds);
    std::printf("grid of 100,000 tiles:  %8.2f ms  (bare loop    %8.2f ms)  ratio %.2f\n", grid,
                gridFloor, grid / gridFloor);
    return 0;
}
