#pragma once

#include "Models/Recognition/DetectedTextLayout.h"

#include <QPointF>
#include <QRectF>

#include <optional>

// The text the browser's viewer picks at a point: a word, or with wholeLine the line. With a
// selection nothing outside it is found, and the rectangle returned never leaves it. Pixels of the
// layout, origin top left.
namespace BrowseTextTarget {

std::optional<DetectedTextLayout::Hit> at(const DetectedTextLayout& layout, QPointF point, bool wholeLine,
                                          const std::optional<QRectF>& selection);

}  // namespace BrowseTextTarget
