#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// Where the tiles of a staggered grid go. Tiles are placed in row order, each one in the column
// that ends highest (ties go to the leftmost), as wide as a column; rows follow each other down a
// column with the row spacing between them.
//
// Placement is lazy: extendTo() places rows only as far as it is asked to, and rows whose height
// was never measured count with the average of the measured ones. A measured height is kept until
// it is marked stale (the width changed) or the row goes.
class MasonryLayout {
public:
    // How a row's height is known: not at all (the estimate stands in), from an earlier
    // measurement that may be out of date, or measured for the current width.
    enum class Known : std::uint8_t { No, Stale, Fresh };

    static constexpr int kMaxColumns = 64;
    // The estimate before any row was measured.
    static constexpr qreal kDefaultHeight = 100;

    // Geometry. A change that moves rows takes back their placement.
    int columns() const { return m_columns; }
    void setColumns(int columns);  // clamped to 1 ... kMaxColumns
    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }
    qreal columnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(qreal spacing) { m_columnSpacing = spacing; }
    qreal rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(qreal spacing);
    qreal leftPadding() const { return m_leftPadding; }
    void setLeftPadding(qreal padding) { m_leftPadding = padding; }
    qreal rightPadding() const { return m_rightPadding; }
    void setRightPadding(qreal padding) { m_rightPadding = padding; }
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding);
    qreal bottomPadding() const { return m_bottomPadding; }
    void setBottomPadding(qreal padding) { m_bottomPadding = padding; }

    // The width of a column: the width less the paddings and the spacing between columns.
    qreal columnWidth() const;

    // Rows. Inserted rows have no known height; the others keep theirs, whatever their new row.
    int count() const { return m_count; }
    void reset(int count);
    void insertRows(int first, int count);
    void removeRows(int first, int last);
    // Moves rows start ... end to before `destination` (in the old numbering).
    void moveRows(int start, int end, int destination);

    // Heights.
    Known known(int row) const { return m_known[size_t(row)]; }
    qreal measuredHeight(int row) const { return m_height[size_t(row)]; }
    // The height the row is placed with: its measured height, or the estimate.
    qreal heightOf(int row) const;
    qreal estimatedHeight() const;
    // Records a measured height (now Fresh). Returns true when the row's height in the layout
    // changed: the rows after it are then out of place until unplaceFrom(row + 1), which is left
    // to the caller so that it can first look at where they were.
    bool setHeight(int row, qreal height);
    // Measured heights become Stale: measured again when their rows come into view.
    void markStale(int row);
    void markAllStale();

    // Placement. Rows 0 ... placedCount() - 1 have their place; tops never decrease with the row.
    int placedCount() const { return m_placed; }
    // Takes back the placement of `row` and every row after it.
    void unplaceFrom(int row);
    // Places rows until row `untilRow - 1` is placed and no column ends above `untilY`.
    void extendTo(double untilY, int untilRow);
    // Places rows up to and including `row`.
    void placeThrough(int row);
    double top(int row) const { return m_top[size_t(row)]; }
    int column(int row) const { return m_column[size_t(row)]; }
    double x(int row) const;
    // The lowest placed row that starts at or below `y` (placedCount() when none does).
    int firstPlacedAtOrBelow(double y) const;
    // The placed rows that overlap the band [top, bottom), in no particular order.
    void rowsIn(double top, double bottom, std::vector<int>& rows) const;
    // The height of the whole grid: the placed rows, and the rest at the estimate spread evenly
    // over the columns, with the paddings.
    qreal contentHeight() const;

private:
    // The bottom of every column (plus the row spacing) after the first `row` rows.
    void columnEndsAt(int row, std::vector<double>& ends) const;
    // Calls `visit` with the last of the first `row` rows in each column (only those can reach
    // below the ones after them).
    template <typename Visit>
    void forLastOfEachColumn(int row, Visit visit) const;

    int m_columns = 1;
    qreal m_width = 0;
    qreal m_columnSpacing = 0;
    qreal m_rowSpacing = 0;
    qreal m_leftPadding = 0;
    qreal m_rightPadding = 0;
    qreal m_topPadding = 0;
    qreal m_bottomPadding = 0;

    int m_count = 0;
    std::vector<float> m_height;
    std::vector<Known> m_known;
    std::vector<double> m_top;
    std::vector<std::uint8_t> m_column;
    int m_placed = 0;
    double m_knownSum = 0;  // sum and number of heights that are known (fresh or stale)
    int m_knownCount = 0;
};
