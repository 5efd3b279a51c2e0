/*
 * Hands back the same image, pixels shared, when the size already matches; only a real resize
 * borrows a slot.
 */
#include "Platform/Images/SmoothScaling.h"

#include "Platform/SharedPoolSlot.h"

namespace SmoothScaling {

QImage scaled(const QImage& image, QSize size) {
    if (image.size() == size) return image;
    return SharedPoolSlot::run([&] { return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
}

}  // namespace SmoothScaling
