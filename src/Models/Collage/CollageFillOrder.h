#pragma once

#include <QList>

// Where the pictures of one adding go, in order: the empty cells in layout order, then, for what is
// left, every cell of the layout once from the first (a cell filled just before may be filled again).
// Pictures beyond that find no cell.
namespace CollageFillOrder {

// `cellIndices` in layout order; `filled` the cells holding a picture before the adding.
QList<int> targets(const QList<int>& cellIndices, const QList<int>& filled, qsizetype count);

}  // namespace CollageFillOrder
