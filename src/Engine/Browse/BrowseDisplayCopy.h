#pragma once

#include <QImage>
#include <QSize>

// The copies the viewer's stage draws a still picture from: turned by its quarter turns and scaled
// to the size it is shown at, in the screen's own pixel format.
namespace BrowseDisplayCopy {

// `image` turned clockwise by `turns` quarter turns.
QImage turned(const QImage& image, int turns);

// In the screen's own pixel format, without alpha when every pixel is opaque: a pixmap made of it
// on the interface thread converts and scans no pixels.
QImage displayReady(QImage image);

// Turned, smoothly scaled to `size` and display ready; on a worker in one part on a lent slot of Qt's
// shared pool (see SharedPoolSlot), so it never holds up the interface thread's drawing.
QImage make(const QImage& image, int turns, QSize size);

}  // namespace BrowseDisplayCopy
