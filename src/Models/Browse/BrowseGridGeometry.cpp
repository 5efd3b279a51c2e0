/*
 * Turns a width and a thumbnail size into a Layout, then answers position questions from it by
 * plain arithmetic, so no rectangle per tile is stored. layout must come first: the Layout methods
 * rely on its column count and tile size. Drawing and hit testing share tileRect's placement, with
 * rows and columns repeating every tile size plus spacing.
 */
#include "Models/Browse/BrowseGridGeometry.h"

#include <algorithm>
#include <cmath>

namespace BrowseGridGeometry {

int columnCount(double width, double thumbnailSize) {
    // One spacing is added back because n columns have only n - 1 gaps: width 800 with size 160
    // gives 780 / 172 = 4.53, so 4 columns.
    const double columns = std::floor((width - 2 * inset + spacing) / (thumbnailSize + spacing));
    return std::isfinite(columns) ? std::max(2, int(columns)) : 2;
}

double thumbnailHeight(double thumbnailSize) { return std::max(std::round(thumbnailSize * 0.78), 84.0); }

QRectF Layout::tileRect(int index) const {
    const int row = index / columns;
    const int column = index % columns;
    return {inset + column * (tileWidth + spacing), inset + row * (tileHeight + spacing), tileWidth, tileHeight};
}

double Layout::contentHeight(int count) const {
    // Rounds up so a part-filled row counts: 9 tiles in 4 columns make 12 / 4 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    if (rows <= 0) return 2 * inset;
    return 2 * inset + rows * tileHeight + (rows - 1) * spacing;
}

std::pair<int, int> Layout::indexesBetween(double top, double bottom, int count) const {
    if (count <= 0 || bottom <= top) return {0, 0};
    const double pitch = tileHeight + spacing;
    // The gap under a row belongs to that row here. With a pitch of 162 and 4 columns, the range
    // 200 to 600 meets rows 1 to 3, so the result is 4 to 16. Clamping to 0 covers a top inside
    // the upper inset or above the content.
    const int firstRow = std::max(0, int(std::floor((top - inset) / pitch)));
    const int lastRow = std::max(0, int(std::floor((bottom - inset) / pitch)));
    const int first = std::min(count, firstRow * columns);
    const int end = std::min(count, (lastRow + 1) * columns);
    return {first, std::max(first, end)};
}

int Layout::indexAt(QPointF point, int count) const {
    if (point.x() < inset || point.y() < inset) return -1;
    const int column = int((point.x() - inset) / (tileWidth + spacing));
    const int row = int((point.y() - inset) / (tileHeight + spacing));
    // Without this, a point right of the last column would be given the index of a tile in the
    // next row.
    if (column >= columns) return -1;
    const int index = row * columns + column;
    if (index >= count) return -1;
    // A point in the gap right of or below a tile hits nothing.
    return tileRect(index).contains(point) ? index : -1;
}

Layout layout(double width, double thumbnailSize, double nameLineHeight) {
    Layout result;
    result.columns = columnCount(width, thumbnailSize);
    const double shared = width - 2 * inset - spacing * (result.columns - 1);
    // At width 800 with 4 columns, 732 is left after insets and gaps, so each tile is 183 wide.
    // The minimum keeps the width positive in a very narrow window.
    result.tileWidth = std::max(minColumnWidth, shared / result.columns);
    result.tileHeight = cardInset + thumbnailHeight(thumbnailSize) + nameGap + nameLineHeight + cardInset;
    return result;
}

double revealScrollTop(double scrollTop, double viewportHeight, const QRectF& tile) {
    if (tile.top() < scrollTop) return tile.top();
    // A tile at 450 to 600 in a 500-high viewport at 0 scrolls to 100. For a tile taller than the
    // viewport, the smaller value is its top, so its start is what shows.
    if (tile.bottom() > scrollTop + viewportHeight) return std::min(tile.top(), tile.bottom() - viewportHeight);
    return scrollTop;
}

}  // namespace BrowseGridGeometry
