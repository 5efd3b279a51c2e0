#pragma once

#include <QSize>

class QWidget;

// Keeps titled windows, their window-manager frame included, on the available area of their screen.
namespace ScreenPlacement {

// Sizes `window` to `wanted` (less where the screen is smaller) and centres it on its screen.
void centreOnScreen(QWidget& window, QSize wanted);
// Centres `window` over `anchor` when the anchor is shown, else on the screen; fully on screen either way.
void centreOver(QWidget& window, const QWidget& anchor);
// Moves (and if need be shrinks) a window that reaches past its screen's available area back onto it.
void keepOnScreen(QWidget& window);

}  // namespace ScreenPlacement
