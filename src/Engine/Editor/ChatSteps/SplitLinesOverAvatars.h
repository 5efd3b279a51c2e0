#pragma once

#include "Models/DetectedTextLine.h"

#include <QRectF>

#include <vector>

namespace ChatSteps {

// Which line boxes may hold an avatar: none. A sender's name set close beside a round avatar can be
// found as one line with bits of the avatar's rim, its box running over the picture; the picture
// then passes for text (a line covers most of it) and the name's box for something taller than a
// name. A line that starts on a square taller than itself and runs on past it is cut at the square's
// side; so is one that ends on such a square (one's own avatar on the right). Squares no taller than
// the line (an emoji in a message) and lines lying wholly on a square are left as they are.
std::vector<DetectedTextLine> splitLinesOverAvatars(std::vector<DetectedTextLine> lines,
                                                    const std::vector<QRectF>& squares);

}  // namespace ChatSteps
