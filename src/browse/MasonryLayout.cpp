/*
 * Places rows of varying height in columns, each row at the bottom of the shortest column so far,
 * from top to bottom. Unmeasured rows count with the average of the measured ones, or
 * kDefaultHeight before any is measured. Placement is incremental: the first m_placed rows have a
 * top and a column, extendTo places more on demand, and the row and geometry changes call
 * unplaceFrom so later rows are placed again. Because each row takes the lowest column end, the
 * tops of placed rows never decrease, which lets rowsIn find a band by binary search.
 */
#include "browse/MasonryLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Differences up to 0.01 count as no change.
bool differs(qreal a, qreal b) {
    return std::abs(a - b) > 0.01;
}

}  // namespace

void MasonryLayout::setColumns(int columns) {
    // 0 becomes 1; the same count keeps the placement.
    columns = std::clamp(columns, 1, kMaxColumns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    unplaceFrom(0);
}

void MasonryLayout::setRowSpacing(qreal spacing) {
    m_rowSpacing = spacing;
    unplaceFrom(0);
}

void MasonryLayout::setTopPadding(qreal padding) {
    m_topPadding = padding;
    unplaceFrom(0);
}

qreal MasonryLayout::columnWidth() const {
    const qreal inner =
        m_width - m_leftPadding - m_rightPadding - (m_columns - 1) * m_columnSpacing;
    // Width 1000, side paddings 10 each, 3 columns, spacing 20: (1000 - 20 - 40) / 3 = 313.33; a
    // negative result gives 0.
    return std::max<qreal>(0, inner / m_columns);
}

// --- rows -------------------------------------------------------------------------------------

void MasonryLayout::reset(int count) {
    // A negative count gives an empty layout; every row starts unmeasured.
    m_count = std::max(0, count);
    m_height.assign(size_t(m_count), 0);
    m_known.assign(size_t(m_count), Known::No);
    m_top.assign(size_t(m_count), 0);
    m_column.assign(size_t(m_count), 0);
    m_knownSum = 0;
    m_knownCount = 0;
    m_placed = 0;
}

void MasonryLayout::insertRows(int first, int count) {
    // Inserted rows are unmeasured; tops and columns from `first` on no longer hold, so they are
    // placed again.
    m_height.insert(m_height.begin() + first, size_t(count), 0.0f);
    m_known.insert(m_known.begin() + first, size_t(count), Known::No);
    m_count += count;
    m_top.resize(size_t(m_count));
    m_column.resize(size_t(m_count));
    unplaceFrom(first);
}

void MasonryLayout::removeRows(int first, int last) {
    // Measured heights of the removed rows, stale ones included, leave the running average.
    for (int row = first; row <= last; ++row) {
        if (m_known[size_t(row)] != Known::No) {
            m_knownSum -= m_height[size_t(row)];
            --m_knownCount;
        }
    }
    m_height.erase(m_height.begin() + first, m_height.begin() + last + 1);
    m_known.erase(m_known.begin() + first, m_known.begin() + last + 1);
    m_count -= last - first + 1;
    m_top.resize(size_t(m_count));
    m_column.resize(size_t(m_count));
    unplaceFrom(first);
}

// A destination past `end` is the index before the move: rows 1..2 to 5 rotate [1, 5), so they end
// up at 3..4. Tops and columns are not rotated, since every row from the lower index on is placed
// again.
void MasonryLayout::moveRows(int start, int end, int destination) {
    auto rotate = [&](auto& v) {
        if (destination > end)
            std::rotate(v.begin() + start, v.begin() + end + 1, v.begin() + destination);
        else
            std::rotate(v.begin() + destination, v.begin() + start, v.begin() + end + 1);
    };
    rotate(m_height);
    rotate(m_known);
    unplaceFrom(std::min(start, destination));
}

// --- heights ----------------------------------------------------------------------------------

qreal MasonryLayout::estimatedHeight() const {
    // Stale heights still count: measured 100 and 140 give an estimate of 120.
    return m_knownCount > 0 ? m_knownSum / m_knownCount : kDefaultHeight;
}

qreal MasonryLayout::heightOf(int row) const {
    return m_known[size_t(row)] == Known::No ? estimatedHeight() : m_height[size_t(row)];
}

bool MasonryLayout::setHeight(int row, qreal height) {
    const Known known = m_known[size_t(row)];
    const qreal old = heightOf(row);
    if (known == Known::No)
        ++m_knownCount;
    else
        m_knownSum -= m_height[size_t(row)];
    m_knownSum += height;
    m_height[size_t(row)] = float(height);
    m_known[size_t(row)] = Known::Fresh;
    // True when the layout must change: a row measured for the first time, even one equal to the
    // estimate, or a height that moved by more than 0.01.
    return known == Known::No || differs(old, height);
}

void MasonryLayout::markStale(int row) {
    // A stale row keeps its height, both in the average and in placement, until it is measured
    // again.
    if (m_known[size_t(row)] == Known::Fresh)
        m_known[size_t(row)] = Known::Stale;
}

void MasonryLayout::markAllStale() {
    for (Known& known : m_known) {
        if (known == Known::Fresh)
            known = Known::Stale;
    }
}

// --- placement --------------------------------------------------------------------------------

void MasonryLayout::unplaceFrom(int row) {
    // Only lowers m_placed; a row past the placed ones leaves it as it is.
    m_placed = std::clamp(row, 0, m_placed);
}

// Walks back from `row - 1` just until every column has been seen.
template <typename Visit>
void MasonryLayout::forLastOfEachColumn(int row, Visit visit) const {
    std::vector<bool> seen(size_t(m_columns), false);
    int found = 0;
    // Stops once every column has been met; columns with no earlier row are never visited.
    for (int i = row - 1; i >= 0 && found < m_columns; --i) {
        const int column = m_column[size_t(i)];
        if (seen[size_t(column)])
            continue;
        seen[size_t(column)] = true;
        ++found;
        visit(i);
    }
}

void MasonryLayout::columnEndsAt(int row, std::vector<double>& ends) const {
    // A column with no placed row ends at the top padding.
    ends.assign(size_t(m_columns), m_topPadding);
    forLastOfEachColumn(row, [&](int last) {
        ends[size_t(m_column[size_t(last)])] = m_top[size_t(last)] + heightOf(last) + m_rowSpacing;
    });
}

void MasonryLayout::extendTo(double untilY, int untilRow) {
    if (m_placed >= m_count)
        return;
    std::vector<double> ends;
    columnEndsAt(m_placed, ends);
    const qreal estimate = estimatedHeight();
    int i = m_placed;
    for (; i < m_count; ++i) {
        int column = 0;
        // On equal ends the leftmost column wins.
        for (int c = 1; c < m_columns; ++c) {
            if (ends[size_t(c)] < ends[size_t(column)])
                column = c;
        }
        // Stops only when at least untilRow rows are placed and the shortest column already
        // reaches untilY; the row being placed then is left for later.
        if (i >= untilRow && ends[size_t(column)] >= untilY)
            break;
        m_top[size_t(i)] = ends[size_t(column)];
        m_column[size_t(i)] = std::uint8_t(column);
        // Unmeasured rows use the estimate taken before the loop, so all of them get the same
        // height in this pass.
        ends[size_t(column)] +=
            (m_known[size_t(i)] == Known::No ? estimate : m_height[size_t(i)]) + m_rowSpacing;
    }
    m_placed = i;
}

void MasonryLayout::placeThrough(int row) {
    // Minus infinity makes the height condition always hold, so placement stops right after `row`.
    extendTo(-std::numeric_limits<double>::infinity(), row + 1);
}

double MasonryLayout::x(int row) const {
    return m_leftPadding + column(row) * (columnWidth() + m_columnSpacing);
}

int MasonryLayout::firstPlacedAtOrBelow(double y) const {
    const auto end = m_top.begin() + m_placed;
    // lower_bound relies on the tops of placed rows never decreasing.
    return int(std::lower_bound(m_top.begin(), end, y) - m_top.begin());
}

void MasonryLayout::rowsIn(double top, double bottom, std::vector<int>& rows) const {
    rows.clear();
    const int first = firstPlacedAtOrBelow(top);
    // Rows first..last-1 start inside the band.
    const int last = firstPlacedAtOrBelow(bottom);
    // Rows starting above `top` can reach into the band; only the lowest one of each column can.
    forLastOfEachColumn(first, [&](int above) {
        // Among rows starting above the band, only the last one of each column can reach into it.
        if (m_top[size_t(above)] + heightOf(above) > top)
            rows.push_back(above);
    });
    for (int i = first; i < last; ++i)
        rows.push_back(i);
}

qreal MasonryLayout::contentHeight() const {
    if (m_count == 0)
        return m_topPadding + m_bottomPadding;
    std::vector<double> ends;
    columnEndsAt(m_placed, ends);
    const double longest = *std::max_element(ends.begin(), ends.end());
    // Unplaced rows are spread evenly: columns ending at 500 and 300, 3 rows left, estimate 100,
    // spacing 10, give (800 + 330) / 2 = 565, above the longest column's 500.
    const int remaining = m_count - m_placed;
    double bottom = longest;
    if (remaining > 0) {
        double total = 0;
        for (double end : ends)
            total += end;
        total += remaining * (estimatedHeight() + m_rowSpacing);
        bottom = std::max(longest, total / m_columns);
    }
    // The spacing after the last row of a column is not part of the content.
    return bottom - m_rowSpacing + m_bottomPadding;
}
