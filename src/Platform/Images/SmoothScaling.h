#pragma once

#include <QImage>
#include <QSize>

// Qt's smooth scaling, for any thread, without holding up the interface thread's drawing: on a worker
// it runs in one part on a slot of Qt's shared pool lent for it (see SharedPoolSlot), so the pixels are
// Qt's own.
namespace SmoothScaling {

// `image` scaled to `size` (aspect ratio ignored), smoothly.
QImage scaled(const QImage& image, QSize size);

}  // namespace SmoothScaling
