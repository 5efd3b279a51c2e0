#pragma once

#include <QRectF>

// The screen under the pointer, for panels placed without a source rectangle.
namespace PointerScreen {

// The visible frame of the first screen whose frame holds the pointer, else of the primary screen,
// else of the first one; (0, 0, 1440, 900) without screens.
QRectF visibleFrame();

}  // namespace PointerScreen
