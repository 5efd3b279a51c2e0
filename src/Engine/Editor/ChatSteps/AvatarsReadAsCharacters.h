#pragma once

#include <QRectF>

#include <vector>

namespace ChatSteps {

// Whether a square the recogniser read as one character (a line about as tall as the square lying
// on it: a portrait or an initial taken for 「和」) is an avatar all the same. It is when the line
// stays on the picture, no wider than it by more than its rim (text goes on into the glyphs after
// its first), and the square stands where taken avatars of its size tell an avatar stands: in their
// column, with two of them, or at one side as far from it as one at the other side (one's own avatar
// beside a sender's, or a sender's beside one's own). `taken` are the boxes of the avatars taken
// so far, each the found shape grown by 2.
bool avatarReadAsCharacter(const QRectF& square, const QRectF& line, const QRectF& scope,
                           const std::vector<QRectF>& taken);

}  // namespace ChatSteps
