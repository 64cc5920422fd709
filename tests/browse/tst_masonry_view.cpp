/*
 * Drives the masonry grid of GridFixture.qml in a real window and checks where its tiles land, how
 * tall the content is and how many delegates exist. TileModel supplies rows with a height and a
 * colour, raises the standard insert, remove, move, change and reset notifications, and counts
 * noteCreated calls from QML. load builds a new QQuickView for each test with the model as the
 * tileModel context property and finds the MasonryView inside the root item. Every scroll, method
 * call or model change is followed by forceLayout before anything is read, so no check waits on a
 * pending layout pass. checkTiles holds the geometry rules the tests share, and cleanup drops the
 * view so each test starts fresh.
 */
#include "browse/MasonryView.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QAbstractListModel>
#include <QColor>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <map>
#include <memory>

Q_IMPORT_QML_PLUGIN(CardloomPlugin)

// Rows with a tile height and a colour; counts the delegates the grid creates.
class TileModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Roles start above Qt::UserRole so they don't collide with the built-in roles; ToneRole is
    // UserRole + 2.
    enum Role { HeightRole = Qt::UserRole + 1, ToneRole };

    explicit TileModel(std::vector<qreal> heights = {}) : m_heights(std::move(heights)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // Only the invisible root has rows, which keeps the model a flat list.
        return parent.isValid() ? 0 : int(m_heights.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past the end give an empty QVariant instead of reading outside m_heights.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == HeightRole)
            return m_heights[index.row()];
        if (role == ToneRole)
            return QColor::fromHsv(int(m_heights[index.row()] * 7) % 360, 150, 210);
        return {};
    }
    QHash<int, QByteArray> roleNames() const override {
        // These are the names the QML delegate reads, tileHeight and tone.
        return {{HeightRole, "tileHeight"}, {ToneRole, "tone"}};
    }

    void insert(int row, int count, qreal height) {
        // The announced range is inclusive: insert(1, 2, h) announces rows 1 and 2.
        beginInsertRows({}, row, row + count - 1);
        m_heights.insert(m_heights.begin() + row, count, height);
        endInsertRows();
    }
    void remove(int row, int count) {
        beginRemoveRows({}, row, row + count - 1);
        m_heights.erase(m_heights.begin() + row, m_heights.begin() + row + count);
        endRemoveRows();
    }
    // Moves `count` rows from `row` to before `destination` (both in the old numbering).
    void move(int row, int count, int destination) {
        // Qt refuses a destination inside the moved range or right after it; wrapping the call in
        // QVERIFY makes such a data row fail instead of moving nothing.
        QVERIFY(beginMoveRows({}, row, row + count - 1, {}, destination));
        const auto first = m_heights.begin() + row;
        const auto last = first + count;
        // move(20, 2, 400) rotates rows 20 and 21 past rows 22 to 399, so they end at 398 and 399;
        // move(150, 1, 135) rotates 135 to 150 so row 150 becomes 135.
        if (destination > row)
            std::rotate(first, last, m_heights.begin() + destination);
        else
            std::rotate(m_heights.begin() + destination, first, last);
        endMoveRows();
    }
    void setTileHeight(int row, qreal height) {
        m_heights[row] = height;
        // Only HeightRole is named, so the view re-reads the height of that one row.
        emit dataChanged(index(row), index(row), {HeightRole});
    }
    void resetTo(std::vector<qreal> heights) {
        beginResetModel();
        m_heights = std::move(heights);
        endResetModel();
    }

    // Tests read created directly before and after a change to bound how many delegates the grid
    // made.
    Q_INVOKABLE void noteCreated() { ++created; }
    int created = 0;

private:
    std::vector<qreal> m_heights;
};

namespace {

std::vector<qreal> variedHeights(int count) {
    // The heights cycle through 40 to 199: rows 0 to 5 get 40, 77, 114, 151, 188 and 65, and as 37
    // and 160 share no factor the pattern repeats every 160 rows.
    std::vector<qreal> heights(count);
    for (int i = 0; i < count; ++i)
        heights[i] = 40 + (i * 37) % 160;
    return heights;
}

}  // namespace

class TestMasonryView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QQuickView> m_view;
    // The root item is owned by the view, and the MasonryView is found among its children by type.
    QQuickItem* m_grid = nullptr;  // the FlexGridView (a Flickable)
    MasonryView* m_engine = nullptr;

    void load(TileModel* model, int columns = 3) {
        m_view = std::make_unique<QQuickView>();
        // The grid follows the window size, which columnsFollowTheWindowWidth relies on when it
        // resizes the window.
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // Set before setSource so the model is already there when the QML is first evaluated.
        m_view->rootContext()->setContextProperty(QStringLiteral("tileModel"), model);
        m_view->setSource(QUrl::fromLocalFile(QFINDTESTDATA("GridFixture.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().value(0).toString()));
        m_grid = m_view->rootObject();
        m_engine = m_grid->findChild<MasonryView*>();
        QVERIFY(m_engine);
        // A column count of 0 leaves the count to the grid, which then picks it from the width.
        if (columns > 0)
            m_grid->setProperty("columns", columns);
        // The expected widths and positions in the tests assume this 800 by 800 window.
        m_view->resize(800, 800);
        m_view->show();
        // Waiting for exposure gives the scene its size before the first forced layout.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_engine->forceLayout();
    }

    qreal contentY() const { return m_grid->property("contentY").toReal(); }
    void scrollTo(qreal y) {
        // Setting contentY alone leaves the delegates for the new band to a later pass;
        // forceLayout makes them now.
        m_grid->setProperty("contentY", y);
        m_engine->forceLayout();
    }
    // The argument goes as a QVariant because the QML methods take var; an invalid QVariant means
    // the method is called with none.
    void call(const char* method, QVariant argument = {}) {
        if (argument.isValid())
            QMetaObject::invokeMethod(m_grid, method, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(m_grid, method);
        m_engine->forceLayout();
    }

    // The delegates that exist (shown or kept for reuse).
    int delegateCount() const { return int(m_engine->childItems().size()); }

    // Rows with a delegate, ordered by row, so begin() is the first live row and rbegin() the
    // last.
    std::map<int, QQuickItem*> liveTiles() const {
        std::map<int, QQuickItem*> tiles;
        // itemAtIndex gives null for rows that have no delegate.
        for (int row = 0; row < m_engine->count(); ++row) {
            if (QQuickItem* item = m_engine->itemAtIndex(row))
                tiles.emplace(row, item);
        }
        return tiles;
    }

    // Every shown tile is a column wide, as tall as its content, overlaps the viewport plus cache,
    // and sits below the tile before it in its column with the spacing between them.
    void checkTiles(qreal spacing = 0) {
        const qreal width = m_engine->columnWidth();
        // The band that must hold every shown tile is the viewport widened by the cache buffer
        // above and below.
        const qreal top = contentY() - m_engine->cacheBuffer();
        const qreal bottom = contentY() + m_grid->height() + m_engine->cacheBuffer();
        std::map<qreal, std::map<qreal, QQuickItem*>> columns;  // x -> y -> tile
        int shown = 0;
        for (QQuickItem* item : m_engine->childItems()) {
            if (!item->isVisible())
                continue;
            ++shown;
            QCOMPARE(item->width(), width);
            QCOMPARE(item->height(), item->implicitHeight());
            // A tile must overlap the band: its top above the band's bottom and its bottom below
            // the band's top.
            QVERIFY2(item->y() < bottom && item->y() + item->height() > top,
                     qPrintable(QString("tile %1 at %2 outside the band %3..%4")
                                    .arg(item->property("index").toInt())
                                    .arg(item->y())
                                    .arg(top)
                                    .arg(bottom)));
            // Tiles of one column share the same x, so x groups them by column and the inner map
            // sorts them from the top down.
            columns[item->x()].emplace(item->y(), item);
        }
        QVERIFY(shown > 0);
        // Fewer distinct x values than columns is allowed when a column has no shown tile in the
        // band.
        QVERIFY(int(columns.size()) <= m_engine->columns());
        for (auto& [x, tiles] : columns) {
            QQuickItem* above = nullptr;
            for (auto& [y, tile] : tiles) {
                if (above) {
                    // The 0.01 slack absorbs floating-point rounding in the summed positions.
                    QVERIFY2(y >= above->y() + above->height() + spacing - 0.01,
                             qPrintable(QString("tile %1 overlaps tile %2")
                                            .arg(tile->property("index").toInt())
                                            .arg(above->property("index").toInt())));
                }
                above = tile;
            }
        }
    }

private slots:
    void cleanup() {
        m_view.reset();
        m_grid = nullptr;
        m_engine = nullptr;
    }

    void placesEachTileInTheColumnThatEndsHighest_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("margin");
        QTest::addColumn<qreal>("topInset");
        QTest::addColumn<QList<QPointF>>("expected");  // (column, y) per tile
        // Heights 100, 50, 80, 30, 60, 40, 70.
        QTest::newRow("three columns, ties to the left")
            << 3 << 0.0 << 0.0 << 0.0
            << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {1, 50}, {1, 80}, {2, 80}, {0, 100}};
        // Tops here leave out margin and inset, which the test adds: row 3 of height 30 goes under
        // the 50 tile in column 1 at 50 plus spacing 10, giving 60.
        QTest::newRow("three columns with spacing and insets")
            << 3 << 10.0 << 8.0 << 58.0
            << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {1, 60}, {2, 90}, {1, 100}, {0, 110}};
        QTest::newRow("two columns")
            << 2 << 0.0 << 0.0 << 0.0
            << QList<QPointF>{{0, 0}, {1, 0}, {1, 50}, {0, 100}, {0, 130}, {1, 130}, {1, 170}};
        QTest::newRow("one column is a list")
            << 1 << 4.0 << 12.0 << 0.0
            << QList<QPointF>{{0, 0}, {0, 104}, {0, 158}, {0, 242}, {0, 276}, {0, 340}, {0, 384}};
    }

    void placesEachTileInTheColumnThatEndsHighest() {
        QFETCH(int, columns);
        QFETCH(qreal, spacing);
        QFETCH(qreal, margin);
        QFETCH(qreal, topInset);
        QFETCH(QList<QPointF>, expected);
        const std::vector<qreal> heights{100, 50, 80, 30, 60, 40, 70};
        TileModel model(heights);
        load(&model, columns);
        m_grid->setProperty("spacing", spacing);
        m_grid->setProperty("columnSpacing", spacing);
        m_grid->setProperty("margin", margin);
        m_grid->setProperty("topInset", topInset);
        m_grid->setProperty("bottomInset", 40);
        m_engine->forceLayout();

        // For three columns with spacing 10 and margin 8 this gives (800 - 16 - 20) / 3, about
        // 254.67.
        const qreal width = (800 - 2 * margin - (columns - 1) * spacing) / columns;
        QCOMPARE(m_engine->columnWidth(), width);
        qreal bottom = 0;
        for (int i = 0; i < int(heights.size()); ++i) {
            QQuickItem* tile = m_engine->itemAtIndex(i);
            QVERIFY2(tile, qPrintable(QString("tile %1 missing").arg(i)));
            QCOMPARE(tile->x(), margin + expected[i].x() * (width + spacing));
            QCOMPARE(tile->y(), margin + topInset + expected[i].y());
            QCOMPARE(tile->width(), width);
            QCOMPARE(tile->height(), heights[i]);
            bottom = std::max(bottom, tile->y() + tile->height());
        }
        // With three columns and no spacing the lowest bottom is row 6 at 100 + 70 = 170, so
        // contentHeight is 170 + 0 + 40 = 210.
        QCOMPARE(m_grid->property("contentHeight").toReal(), bottom + margin + 40);
    }

    void readsAQmlListModelThroughTheContext() {
        m_view = std::make_unique<QQuickView>();
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl::fromLocalFile(QFINDTESTDATA("ListModelFixture.qml")));
        QVERIFY(m_view->status() == QQuickView::Ready);
        m_grid = m_view->rootObject();
        m_engine = m_grid->findChild<MasonryView*>();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The list model learns its roles with its first row.
        for (int height : {100, 50, 80, 30})
            QMetaObject::invokeMethod(m_grid, "add", Q_ARG(QVariant, height));
        m_engine->forceLayout();
        QCOMPARE(m_engine->count(), 4);
        const qreal width = m_engine->columnWidth();
        // Three tiles sit side by side at the top, and the fourth goes under the 50-high tile in
        // column 1.
        const QList<QPointF> expected{{0, 0}, {width, 0}, {2 * width, 0}, {width, 50}};
        for (int i = 0; i < 4; ++i) {
            QQuickItem* tile = m_engine->itemAtIndex(i);
            QVERIFY(tile);
            QCOMPARE(tile->position(), expected[i]);
            QCOMPARE(tile->property("shown").toString(), QString("tile %1 at %1").arg(i));
        }
        QCOMPARE(m_engine->itemAtIndex(3)->height(), 30.0);
    }

    void keepsFewDelegatesAmongManyRows() {
        // With 100000 rows the delegate count must stay at most 60 wherever the view is.
        TileModel model(variedHeights(100000));
        load(&model);
        QVERIFY(m_engine->itemAtIndex(0));
        QVERIFY2(delegateCount() <= 60, qPrintable(QString::number(delegateCount())));
        checkTiles();

        // Steps of 700 are shorter than the 800 viewport, so each band overlaps the one before; 30
        // steps reach 21000.
        for (int step = 1; step <= 30; ++step) {
            scrollTo(step * 700);
            QVERIFY2(delegateCount() <= 60, qPrintable(QString::number(delegateCount())));
            checkTiles();
        }

        call("positionViewAtEnd");
        QVERIFY(m_grid->property("atYEnd").toBool());
        QQuickItem* last = m_engine->itemAtIndex(99999);
        QVERIFY(last);
        // The last tile's bottom ends within the viewport, with half a pixel of slack.
        QVERIFY(last->y() + last->height() <= contentY() + m_grid->height() + 0.5);
        QVERIFY2(delegateCount() <= 60, qPrintable(QString::number(delegateCount())));
        checkTiles();

        // Back up from the end through tiles that were laid out with estimated heights.
        for (int step = 1; step <= 30; ++step) {
            // Scrolling back is clamped at 0 so contentY never goes negative.
            scrollTo(std::max<qreal>(0, contentY() - 700));
            QVERIFY2(delegateCount() <= 60, qPrintable(QString::number(delegateCount())));
            checkTiles();
        }

        call("positionViewAtIndex", 50000);
        QQuickItem* middle = m_engine->itemAtIndex(50000);
        QVERIFY(middle);
        // positionViewAtIndex puts the row's top at the viewport top, within half a pixel.
        QVERIFY2(std::abs(middle->y() - contentY()) <= 0.5,
                 qPrintable(QString("%1 %2").arg(middle->y()).arg(contentY())));
        checkTiles();

        call("positionViewAtBeginning");
        QCOMPARE(contentY(), 0.0);
        QVERIFY(m_engine->itemAtIndex(0));
        QCOMPARE(m_engine->itemAtIndex(0)->y(), 0.0);
        QVERIFY2(delegateCount() <= 60, qPrintable(QString::number(delegateCount())));
        checkTiles();
    }

    void appliesModelChangesInPlace_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("destination");
        // The viewport shows rows around 120-160.
        QTest::newRow("insert above") << "insert" << 10 << 3 << 0;
        QTest::newRow("insert in view") << "insert" << 140 << 2 << 0;
        QTest::newRow("remove above") << "remove" << 5 << 4 << 0;
        QTest::newRow("remove in view") << "remove" << 138 << 3 << 0;
        QTest::newRow("move from above to below") << "move" << 20 << 2 << 400;
        QTest::newRow("move within view") << "move" << 150 << 1 << 135;
        QTest::newRow("change in view") << "change" << 140 << 1 << 0;
        QTest::newRow("change above") << "change" << 30 << 1 << 0;
    }

    void appliesModelChangesInPlace() {
        QFETCH(QString, change);
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(int, destination);
        TileModel model(variedHeights(2000));
        load(&model);
        for (int y = 500; y <= 5000; y += 500)
            scrollTo(y);  // so that every tile above the viewport has been measured
        const qreal scrolled = contentY();
        const auto before = liveTiles();
        // Row 30 and the rows above it, which the above cases touch, have no delegate, while rows
        // 135 and 150, used by the in-view cases, do.
        QVERIFY(before.begin()->first > 30 && before.begin()->first < 135);
        // The first row in view and its offset from the viewport top are what must stay put on
        // screen after the change.
        const int firstInView = m_engine->indexAtOrBelow(scrolled);
        const qreal onScreen = m_engine->itemAtIndex(firstInView)->y() - scrolled;
        QVERIFY(before.rbegin()->first > 150);
        const int created = model.created;

        // Where each old row is afterwards; -1 for rows whose data changed or that are gone.
        std::function<int(int)> after;
        if (change == "insert") {
            model.insert(row, count, 77);
            // Inserting 3 at 10 sends old row 140 to 143 and leaves rows above 10 where they were.
            after = [=](int r) { return r >= row ? r + count : r; };
        } else if (change == "remove") {
            model.remove(row, count);
            // Removing 3 at 138 keeps 137, drops 138 to 140 and sends 141 to 138.
            after = [=](int r) { return r < row ? r : r < row + count ? -1 : r - count; };
        } else if (change == "move") {
            model.move(row, count, destination);
            // move(20, 2, 400) sends 20 to 398 and shifts 22 to 399 up by two; move(150, 1, 135)
            // sends 150 to 135 and shifts 135 to 149 down by one.
            after = [=](int r) {
                if (r >= row && r < row + count)
                    return destination > row ? r + destination - row - count
                                             : r - row + destination;
                if (destination > row && r >= row + count && r < destination)
                    return r - count;
                if (destination < row && r >= destination && r < row)
                    return r + count;
                return r;
            };
        } else {
            model.setTileHeight(row, 222);
            // The changed row maps to -1 so the delegate loop skips it; it is checked on its own
            // at the end.
            after = [=](int r) { return r == row ? -1 : r; };
        }
        m_engine->forceLayout();

        // What the user was reading stays where it was: rows arriving, leaving or moving above
        // it scroll the list by as much (in whole pixels, as the Flickable keeps them); changes
        // below it leave the scroll position alone.
        const QQuickItem* reading = m_engine->itemAtIndex(after(firstInView));
        QVERIFY(reading);
        QVERIFY2(
            std::abs(reading->y() - contentY() - onScreen) <= 0.5,
            qPrintable(
                QString("the tile in view moved by %1").arg(reading->y() - contentY() - onScreen)));
        // A change starting below the first row in view, and for moves also landing below it,
        // keeps contentY; any other case except a height change must shift it, and a height change
        // above the view is checked only through the reading position.
        if (row > firstInView && (change != "move" || destination > firstInView))
            QCOMPARE(contentY(), scrolled);
        else if (change != "change")
            QVERIFY(contentY() != scrolled);
        checkTiles();
        int kept = 0;
        for (const auto& [oldRow, item] : before) {
            const int newRow = after(oldRow);
            if (newRow < 0)
                continue;
            if (QQuickItem* now = m_engine->itemAtIndex(newRow)) {
                QVERIFY2(now == item,
                         qPrintable(QString("row %1 got another delegate").arg(newRow)));
                QCOMPARE(now->property("index").toInt(), newRow);
                ++kept;
            }
        }
        // At most 12 delegates of rows that still exist may be replaced, and new delegates may
        // number at most the changed count, or 1, plus 12.
        QVERIFY2(kept >= int(before.size()) - 12,
                 qPrintable(QString("%1 of %2 kept").arg(kept).arg(before.size())));
        QVERIFY2(model.created - created <= std::max(count, 1) + 12,
                 qPrintable(QString::number(model.created - created)));
        if (change == "change") {
            if (QQuickItem* changed = m_engine->itemAtIndex(row)) {
                // The changed row keeps its delegate and takes the new height 222.
                QCOMPARE(changed, before.at(row));
                QCOMPARE(changed->height(), 222.0);
            }
        }
    }

    // At the very top, rows that arrive there show instead of being kept out of sight above.
    void rowsArrivingAtTheTopShowThere() {
        TileModel model(variedHeights(200));
        load(&model);
        QCOMPARE(contentY(), 0.0);
        // With contentY at 0, the two new rows must appear at the top instead of pushing the view
        // down to keep row 0 in place.
        model.insert(0, 2, 77);
        m_engine->forceLayout();
        QCOMPARE(contentY(), 0.0);
        QVERIFY(m_engine->itemAtIndex(0));
        QCOMPARE(m_engine->itemAtIndex(0)->y(), 0.0);
        checkTiles();
    }

    void resetStartsOver() {
        auto model = std::make_unique<TileModel>(variedHeights(500));
        load(model.get());
        scrollTo(3000);
        model->resetTo(variedHeights(20));
        m_engine->forceLayout();
        QCOMPARE(m_engine->count(), 20);
        // After the reset contentY is clamped to the largest valid scroll: contentHeight minus the
        // 800 viewport, or 0 when the content fits.
        QCOMPARE(contentY(), std::max<qreal>(0, m_grid->property("contentHeight").toReal() - 800));
        checkTiles();

        model.reset();  // a model that goes away leaves an empty grid
        m_engine->forceLayout();
        QCOMPARE(m_engine->count(), 0);
        QVERIFY(!m_engine->itemAtIndex(0));
        QCOMPARE(m_grid->property("contentHeight").toReal(), 0.0);
    }

    void columnsFollowTheWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Per these rows the grid uses one column up to 800 wide, two above 800 and three above
        // 1200.
        QTest::newRow("800 wide") << 800 << 1;
        QTest::newRow("801 wide") << 801 << 2;
        QTest::newRow("1200 wide") << 1200 << 2;
        QTest::newRow("1201 wide") << 1201 << 3;
    }

    void columnsFollowTheWindowWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        TileModel model(variedHeights(100));
        load(&model, 0);
        m_view->resize(width, 800);
        // QTRY_COMPARE gives the event loop time to carry the resize to the grid before the count
        // is read.
        QTRY_COMPARE(m_engine->columns(), columns);
        m_engine->forceLayout();
        // With no spacing or margin each column is the window width shared out, e.g. 1201 / 3,
        // about 400.33.
        QCOMPARE(m_engine->columnWidth(), width / qreal(columns));
        checkTiles();
    }

    void columnCountChangeRebuildsTheTiles() {
        TileModel model(variedHeights(300));
        load(&model, 3);
        m_grid->setProperty("spacing", 8);
        m_grid->setProperty("columnSpacing", 8);
        scrollTo(2000);
        const int first = m_engine->indexAtOrBelow(contentY());
        const qreal offset = m_engine->itemAtIndex(first)->y() - contentY();
        // QPointer turns null once its delegate is destroyed, which the end of the loop checks.
        std::vector<QPointer<QQuickItem>> old;
        for (const auto& [row, item] : liveTiles())
            old.emplace_back(item);

        for (int columns : {2, 1, 3}) {
            m_grid->setProperty("columns", columns);
            m_engine->forceLayout();
            // With spacing 8, two columns are (800 - 8) / 2 = 396 wide.
            QCOMPARE(m_engine->columnWidth(), (800 - (columns - 1) * 8) / qreal(columns));
            checkTiles(8);
            // The tile that was first in view still is, at the same place.
            QQuickItem* tile = m_engine->itemAtIndex(first);
            QVERIFY(tile);
            QVERIFY(std::abs(tile->y() - contentY() - offset) <= 0.5);
        }
        QTest::qWait(0);
        // qWait(0) and DeferredDelete run the pending deleteLater calls, so released delegates are
        // really gone before their pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& item : old)
            QVERIFY(item.isNull());  // every tile was made anew

        // In one column the tiles are a list.
        m_grid->setProperty("columns", 1);
        m_engine->forceLayout();
        const auto tiles = liveTiles();
        // In one column the live rows are consecutive and each tile starts its predecessor's
        // height plus the spacing of 8 lower.
        for (auto it = tiles.begin(); std::next(it) != tiles.end(); ++it) {
            QCOMPARE(std::next(it)->first, it->first + 1);
            QCOMPARE(std::next(it)->second->y(), it->second->y() + it->second->height() + 8);
        }
    }

    void growingTilePushesTheTilesBelow() {
        // Equal 50-high rows in three columns put row 3 under row 0 at x 0, y 50.
        TileModel model(std::vector<qreal>(1000, 50));
        load(&model, 3);
        const qreal width = m_engine->columnWidth();
        QCOMPARE(m_engine->itemAtIndex(3)->x(), 0.0);
        QCOMPARE(m_engine->itemAtIndex(3)->y(), 50.0);

        QQuickItem* grown = m_engine->itemAtIndex(0);
        // The fixture's extra property adds to the delegate's height, taking tile 0 from 50 to
        // 200.
        grown->setProperty("extra", 150);
        m_engine->forceLayout();
        QCOMPARE(grown->height(), 200.0);
        // Columns end at 200, 50, 50: the next tiles go to the second and third column.
        QCOMPARE(m_engine->itemAtIndex(3)->x(), width);
        QCOMPARE(m_engine->itemAtIndex(3)->y(), 50.0);
        QCOMPARE(m_engine->itemAtIndex(4)->x(), 2 * width);
        for (const auto& [row, tile] : liveTiles()) {
            if (row > 0 && tile->x() == 0)
                QVERIFY(tile->y() >= 200);
        }
        checkTiles();

        // A tile above the viewport that grows leaves what is on screen where it is.
        scrollTo(3000);
        QQuickItem* above = nullptr;
        for (const auto& [row, tile] : liveTiles()) {
            // The first live tile that lies wholly above the viewport, inside the cache band.
            if (tile->y() + tile->height() <= contentY()) {
                above = tile;
                break;
            }
        }
        QVERIFY(above);
        const int first = m_engine->indexAtOrBelow(contentY());
        QQuickItem* firstTile = m_engine->itemAtIndex(first);
        const qreal onScreen = firstTile->y() - contentY();
        above->setProperty("extra", 100);
        m_engine->forceLayout();
        // The first row in view keeps the same delegate and stays within half a pixel of its place
        // on screen.
        QCOMPARE(m_engine->itemAtIndex(first), firstTile);
        QVERIFY(std::abs(firstTile->y() - contentY() - onScreen) <= 0.5);
        checkTiles();
    }

    // Not a check: draws a grid to masonry-demo.png next to the test binary, to look at.
    void demoScreenshot() {
        TileModel model(variedHeights(200));
        load(&model, 3);
        m_grid->setProperty("margin", 12);
        m_grid->setProperty("topInset", 58);
        m_grid->setProperty("spacing", 10);
        m_grid->setProperty("columnSpacing", 10);
        m_engine->forceLayout();
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("masonry-demo.png");
        // The window is grabbed as it is shown and saved to the file.
        QVERIFY(m_view->grabWindow().save(path));
    }
};

QTEST_MAIN(TestMasonryView)
#include "tst_masonry_view.moc"
