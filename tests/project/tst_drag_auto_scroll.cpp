/*
 * Checks the drag auto-scroll step. A pointer inside a 40-unit band at either edge of the view, or
 * past it, moves the content toward that edge, faster the deeper it goes, and the result stays
 * within the content's first and last positions.
 */
#include "project/DragAutoScroll.h"

#include <QTest>

// A view 400 tall over content from 0 to 1000 (its last position is 600).
class DragAutoScrollTest : public QObject {
    Q_OBJECT

private slots:
    void scrolled_data() {
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<qreal>("pointerY");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("away from the edges") << 300.0 << 200.0 << 300.0;
        // One unit inside the band moves 4, the edge itself 40, and 60 past it 100; the bottom
        // rows mirror these.
        QTest::newRow("just inside the top band") << 300.0 << 39.0 << 296.0;
        QTest::newRow("at the top edge") << 300.0 << 0.0 << 260.0;
        QTest::newRow("above the view") << 300.0 << -60.0 << 200.0;
        QTest::newRow("at the band's lower line") << 300.0 << 40.0 << 300.0;
        QTest::newRow("just inside the bottom band") << 300.0 << 361.0 << 304.0;
        QTest::newRow("at the bottom edge") << 300.0 << 400.0 << 340.0;
        QTest::newRow("below the view") << 300.0 << 460.0 << 400.0;
        // 20 - 40 would pass the first position, so it stops at 0; likewise 580 + 40 stops at 600.
        QTest::newRow("stops at the top") << 20.0 << 0.0 << 0.0;
        QTest::newRow("stops at the bottom") << 580.0 << 400.0 << 600.0;
        QTest::newRow("at the top already") << 0.0 << 10.0 << 0.0;
        QTest::newRow("at the bottom already") << 600.0 << 390.0 << 600.0;
    }
    void scrolled() {
        QFETCH(qreal, contentY);
        QFETCH(qreal, pointerY);
        QFETCH(qreal, expected);
        QCOMPARE(DragAutoScroll::scrolled(contentY, pointerY, 400, 0, 1000), expected);
    }

    // Content shorter than the view stays where it starts; content whose start is not at 0
    // (rows added above) scrolls between its own ends.
    void contentEnds() {
        QCOMPARE(DragAutoScroll::scrolled(0, 390, 400, 0, 250), 0.0);
        QCOMPARE(DragAutoScroll::scrolled(0, 5, 400, 0, 250), 0.0);
        // -180 - 40 stops at -200. Below, the last position is -200 + 1000 - 400 = 400, so 390 +
        // 40 stops at 400.
        QCOMPARE(DragAutoScroll::scrolled(-180, 0, 400, -200, 1000), -200.0);
        QCOMPARE(DragAutoScroll::scrolled(390, 400, 400, -200, 1000), 400.0);
    }
};

QTEST_GUILESS_MAIN(DragAutoScrollTest)
#include "tst_drag_auto_scroll.moc"
