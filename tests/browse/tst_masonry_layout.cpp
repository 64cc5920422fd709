#include "browse/MasonryLayout.h"

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// A layout of `heights` (all measured), three columns 100 wide unless changed.
MasonryLayout measured(const std::vector<qreal>& heights, int columns = 3) {
    MasonryLayout layout;
    layout.setColumns(columns);
    layout.setWidth(300);
    layout.reset(int(heights.size()));
    for (int row = 0; row < int(heights.size()); ++row)
        layout.setHeight(row, heights[size_t(row)]);
    return layout;
}

// The measured heights by row, -1 for a row whose height is not known.
QList<qreal> heightsOf(const MasonryLayout& layout) {
    QList<qreal> heights;
    for (int row = 0; row < layout.count(); ++row) {
        heights.append(layout.known(row) == MasonryLayout::Known::No ? -1
                                                                     : layout.measuredHeight(row));
    }
    return heights;
}

QList<int> sorted(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    return QList<int>(rows.begin(), rows.end());
}

}  // namespace

class TestMasonryLayout : public QObject {
    Q_OBJECT

private slots:
    void placesEachRowInTheColumnThatEndsHighest_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("padding");            // on every side
        QTest::addColumn<QList<QPointF>>("expected");  // (column, top) per row
        // Heights 100, 50, 80, 30, 60, 40, 70.
        QTest::newRow("three columns, ties to the left")
            << 3 << 0.0 << 0.0
            << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {1, 50}, {1, 80}, {2, 80}, {0, 100}};
        QTest::newRow("three columns with spacing and padding")
            << 3 << 10.0 << 8.0
            << QList<QPointF>{{0, 8}, {1, 8}, {2, 8}, {1, 68}, {2, 98}, {1, 108}, {0, 118}};
        QTest::newRow("two columns")
            << 2 << 0.0 << 0.0
            << QList<QPointF>{{0, 0}, {1, 0}, {1, 50}, {0, 100}, {0, 130}, {1, 130}, {1, 170}};
        QTest::newRow("one column is a list")
            << 1 << 4.0 << 12.0
            << QList<QPointF>{{0, 12}, {0, 116}, {0, 170}, {0, 254}, {0, 288}, {0, 352}, {0, 396}};
    }
    void placesEachRowInTheColumnThatEndsHighest() {
        QFETCH(int, columns);
        QFETCH(qreal, spacing);
        QFETCH(qreal, padding);
        QFETCH(QList<QPointF>, expected);
        const std::vector<qreal> heights{100, 50, 80, 30, 60, 40, 70};
        MasonryLayout layout = measured(heights, columns);
        layout.setWidth(800);
        layout.setColumnSpacing(spacing);
        layout.setRowSpacing(spacing);
        layout.setLeftPadding(padding);
        layout.setRightPadding(padding);
        layout.setTopPadding(padding);
        layout.setBottomPadding(padding);

        const qreal width = (800 - 2 * padding - (columns - 1) * spacing) / columns;
        QCOMPARE(layout.columnWidth(), width);
        layout.placeThrough(layout.count() - 1);
        QCOMPARE(layout.placedCount(), 7);
        qreal bottom = 0;
        for (int row = 0; row < 7; ++row) {
            QCOMPARE(layout.column(row), int(expected[row].x()));
            QCOMPARE(layout.top(row), expected[row].y());
            QCOMPARE(layout.x(row), padding + expected[row].x() * (width + spacing));
            bottom = std::max(bottom, layout.top(row) + heights[size_t(row)]);
        }
        QCOMPARE(layout.contentHeight(), bottom + padding);
    }

    // Rows not measured yet count with the average of the measured ones (100 before any), also in
    // the height of the whole grid, where they are spread evenly over the columns.
    void unmeasuredRowsTakeTheAverage() {
        MasonryLayout layout;
        layout.setColumns(2);
        layout.setWidth(200);
        layout.reset(6);
        QCOMPARE(layout.estimatedHeight(), MasonryLayout::kDefaultHeight);
        QCOMPARE(layout.contentHeight(), 300.0);
        QVERIFY(layout.setHeight(0, 40));
        QVERIFY(layout.setHeight(1, 80));
        QCOMPARE(layout.estimatedHeight(), 60.0);
        QCOMPARE(layout.heightOf(5), 60.0);
        layout.placeThrough(2);
        QCOMPARE(layout.top(2), 40.0);
        // Placed: columns end at 100 and 80; three more rows of 60 over two columns.
        QCOMPARE(layout.contentHeight(), (100 + 80 + 3 * 60) / 2.0);
        layout.placeThrough(5);
        QCOMPARE(layout.contentHeight(), 200.0);
        // A height measured again replaces its own share of the average.
        QVERIFY(layout.setHeight(1, 20));
        QCOMPARE(layout.estimatedHeight(), 30.0);
    }

    // Placement goes only as far as asked: every column reaches the wanted y, or the wanted row is
    // placed, whichever comes later.
    void placesOnlyAsFarAsAsked_data() {
        QTest::addColumn<double>("untilY");
        QTest::addColumn<int>("untilRow");
        QTest::addColumn<int>("placed");
        // Ten rows of 100 in two columns: rows 2k and 2k + 1 start at 100 k.
        QTest::newRow("nothing asked") << 0.0 << 0 << 0;
        QTest::newRow("first screen") << 250.0 << 0 << 6;
        QTest::newRow("exactly a row's top") << 200.0 << 0 << 4;
        QTest::newRow("row beyond the y") << 100.0 << 7 << 7;
        QTest::newRow("past the end") << 5000.0 << 0 << 10;
    }
    void placesOnlyAsFarAsAsked() {
        QFETCH(double, untilY);
        QFETCH(int, untilRow);
        QFETCH(int, placed);
        MasonryLayout layout = measured(std::vector<qreal>(10, 100), 2);
        layout.extendTo(untilY, untilRow);
        QCOMPARE(layout.placedCount(), placed);
        // Asking again for less changes nothing.
        layout.extendTo(0, 0);
        QCOMPARE(layout.placedCount(), placed);
    }

    void rowsInABand_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<QList<int>>("rows");
        // Two columns: row 0 is 300 high in column 0; rows 1, 2, 3 are 100 high in column 1, then
        // row 4 goes under row 3 (column 1 ends at 300 like column 0: the left wins).
        QTest::newRow("top") << 0.0 << 50.0 << QList<int>{0, 1};
        QTest::newRow("a tall row reaches down from above")
            << 150.0 << 250.0 << QList<int>{0, 2, 3};
        QTest::newRow("bands are half open") << 100.0 << 200.0 << QList<int>{0, 2};
        QTest::newRow("below the tall row") << 300.0 << 350.0 << QList<int>{4};
        QTest::newRow("everything") << 0.0 << 1000.0 << QList<int>{0, 1, 2, 3, 4};
    }
    void rowsInABand() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(QList<int>, rows);
        MasonryLayout layout = measured({300, 100, 100, 100, 100}, 2);
        layout.placeThrough(4);
        QCOMPARE(layout.column(4), 0);
        std::vector<int> found;
        layout.rowsIn(top, bottom, found);
        QCOMPARE(sorted(found), rows);
    }

    // Edits of the rows keep each measured height with its row and take back the placement from
    // the first row that moved.
    void rowEditsKeepHeightsWithTheirRows_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<QList<qreal>>("heights");
        QTest::addColumn<int>("placed");
        // Before: 10, 20, 30, 40, 50, all placed.
        QTest::newRow("insert two at 1")
            << "insert" << 1 << 2 << 0 << QList<qreal>{10, -1, -1, 20, 30, 40, 50} << 1;
        QTest::newRow("insert at the end")
            << "insert" << 5 << 1 << 0 << QList<qreal>{10, 20, 30, 40, 50, -1} << 5;
        QTest::newRow("remove 1 to 2") << "remove" << 1 << 2 << 0 << QList<qreal>{10, 40, 50} << 1;
        QTest::newRow("move 0 to the end")
            << "move" << 0 << 0 << 5 << QList<qreal>{20, 30, 40, 50, 10} << 0;
        QTest::newRow("move 3 to 4 before 1")
            << "move" << 3 << 4 << 1 << QList<qreal>{10, 40, 50, 20, 30} << 1;
        QTest::newRow("reset") << "reset" << 2 << 0 << 0 << QList<qreal>{-1, -1} << 0;
    }
    void rowEditsKeepHeightsWithTheirRows() {
        QFETCH(QString, edit);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(QList<qreal>, heights);
        QFETCH(int, placed);
        MasonryLayout layout = measured({10, 20, 30, 40, 50});
        layout.placeThrough(4);
        if (edit == "insert")
            layout.insertRows(a, b);
        else if (edit == "remove")
            layout.removeRows(a, b);
        else if (edit == "move")
            layout.moveRows(a, b, c);
        else
            layout.reset(a);
        QCOMPARE(heightsOf(layout), heights);
        QCOMPARE(layout.count(), int(heights.size()));
        QCOMPARE(layout.placedCount(), placed);
        // The average follows the heights that are left.
        qreal sum = 0;
        int known = 0;
        for (qreal height : heights) {
            if (height >= 0) {
                sum += height;
                ++known;
            }
        }
        QCOMPARE(layout.estimatedHeight(), known ? sum / known : MasonryLayout::kDefaultHeight);
    }

    // A measured height counts as a change when it is new, or differs from the one the row had;
    // a stale height measured again the same is no change, and the row is fresh again.
    void measuringAgain_data() {
        QTest::addColumn<bool>("stale");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("changed");
        QTest::newRow("same") << false << 50.0 << false;
        QTest::newRow("within a hundredth") << false << 50.005 << false;
        QTest::newRow("taller") << false << 51.0 << true;
        QTest::newRow("stale, same") << true << 50.0 << false;
        QTest::newRow("stale, shorter") << true << 30.0 << true;
    }
    void measuringAgain() {
        QFETCH(bool, stale);
        QFETCH(qreal, height);
        QFETCH(bool, changed);
        MasonryLayout layout = measured({50, 50});
        if (stale)
            layout.markAllStale();
        QCOMPARE(layout.known(0),
                 stale ? MasonryLayout::Known::Stale : MasonryLayout::Known::Fresh);
        QCOMPARE(layout.setHeight(0, height), changed);
        QCOMPARE(layout.known(0), MasonryLayout::Known::Fresh);
        QCOMPARE(layout.known(1),
                 stale ? MasonryLayout::Known::Stale : MasonryLayout::Known::Fresh);
        // The first measurement of a row is always a change, even at the estimate.
        layout.insertRows(2, 1);
        QVERIFY(layout.setHeight(2, layout.estimatedHeight()));
    }

    // Geometry that moves rows takes back their placement; the rest only moves them sideways.
    void geometryChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("placed");
        QTest::newRow("columns") << "columns" << 0;
        QTest::newRow("same columns") << "same columns" << 6;
        QTest::newRow("row spacing") << "row spacing" << 0;
        QTest::newRow("top padding") << "top padding" << 0;
        QTest::newRow("column spacing") << "column spacing" << 6;
        QTest::newRow("width") << "width" << 6;
    }
    void geometryChanges() {
        QFETCH(QString, change);
        QFETCH(int, placed);
        MasonryLayout layout = measured(std::vector<qreal>(6, 10));
        layout.placeThrough(5);
        if (change == "columns")
            layout.setColumns(2);
        else if (change == "same columns")
            layout.setColumns(3);
        else if (change == "row spacing")
            layout.setRowSpacing(4);
        else if (change == "top padding")
            layout.setTopPadding(4);
        else if (change == "column spacing")
            layout.setColumnSpacing(4);
        else
            layout.setWidth(600);
        QCOMPARE(layout.placedCount(), placed);
    }

    void columnsAreClamped() {
        MasonryLayout layout;
        layout.setColumns(0);
        QCOMPARE(layout.columns(), 1);
        layout.setColumns(1000);
        QCOMPARE(layout.columns(), MasonryLayout::kMaxColumns);
        layout.setWidth(10);
        layout.setLeftPadding(20);
        QCOMPARE(layout.columnWidth(), 0.0);
    }
};

QTEST_APPLESS_MAIN(TestMasonryLayout)
#include "tst_masonry_layout.moc"
