#pragma once

#include <QPointF>
#include <QRectF>

#include <utility>

// Layout of the browser's thumbnail grid, in points: columns from the width and the thumbnail
// size, equal flexible columns, and the rectangle of every tile, so the grid lays out and paints
// only the rows on screen.
namespace BrowseGridGeometry {

inline constexpr double inset = 16;
inline constexpr double spacing = 12;
inline constexpr double minColumnWidth = 10;
// A tile's card: 7 around, the picture, 6, one line of the name.
inline constexpr double cardInset = 7;
inline constexpr double nameGap = 6;

// max(2, ⌊(W − 32 + 12) / (S + 12)⌋).
int columnCount(double width, double thumbnailSize);
// max(S × 0.78 rounded half away from zero, 84); the column width plays no part.
double thumbnailHeight(double thumbnailSize);

struct Layout {
    int columns = 2;
    double tileWidth = minColumnWidth;
    double tileHeight = 0;

    QRectF tileRect(int index) const;
    // Total height of the content for `count` tiles, insets included.
    double contentHeight(int count) const;
    // The first and one-past-last index of the tiles whose rows meet [top, bottom).
    std::pair<int, int> indexesBetween(double top, double bottom, int count) const;
    // The tile under a content point; -1 in a margin, a gap or past the last tile.
    int indexAt(QPointF point, int count) const;
};

Layout layout(double width, double thumbnailSize, double nameLineHeight);

// The scroll position that brings `tile` into a viewport of `viewportHeight` at `scrollTop` just
// far enough; the same position when it is already in view.
double revealScrollTop(double scrollTop, double viewportHeight, const QRectF& tile);

}  // namespace BrowseGridGeometry
