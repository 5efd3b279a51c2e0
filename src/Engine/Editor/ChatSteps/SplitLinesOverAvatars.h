#pragma once

#include "Models/Recognition/DetectedTextLine.h"

#include <QImage>
#include <QRectF>

#include <vector>

namespace ChatSteps {

// Which line boxes may hold an avatar: none. A sender's name set close beside a round avatar can be
// found as one line with bits of the avatar's rim, its box running over the picture; the picture
// then passes for text (a line covers most of it) and the name's box for something taller than a
// name. A line that starts on a square about as tall as itself or taller (at its side or anywhere
// inside it: a pattern's last stripe, part of an initial) and runs on past it is cut
// off the square, and its rows and its cut side are measured again from the ink left in it (read
// with the avatar, it took the avatar's height; cut at the avatar's side, it would start short of
// the name's first glyph, where no uncut name starts); so is one that ends on such a square (one's
// own avatar on the right).
// Smaller squares (an emoji in a message), squares no higher than the text after them (a glyph
// found as a square) and lines lying wholly on a square are left as they are,
// and so are squares standing where avatars do not: away from the scope's sides and without a
// square of their size above or below (a large glyph of a title found as a square).
std::vector<DetectedTextLine> splitLinesOverAvatars(std::vector<DetectedTextLine> lines,
                                                    const std::vector<QRectF>& squares, const QRectF& scope,
                                                    const QImage& image);

}  // namespace ChatSteps
