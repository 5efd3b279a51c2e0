#pragma once

#include <QRect>

namespace XTools {

// Drags with the left button from `area`'s top left through its middle to its bottom right, as a hand
// selects a region in the capture overlay.
void dragOver(const QRect& area);

}  // namespace XTools
