/*
 * Makes a drawable copy of a picture by turning it, scaling it if its size differs and converting
 * it to a 32-bit format, all inside one SharedPoolSlot run.
 */
#include "Engine/Browse/BrowseDisplayCopy.h"

#include "Platform/SharedPoolSlot.h"

#include <QTransform>

namespace BrowseDisplayCopy {

QImage turned(const QImage& image, int turns) {
    if (turns % 4 == 0) return image;
    // The remainder keeps its sign: 5 turns rotate by 90°, -1 by -90°.
    return image.transformed(QTransform().rotate(90.0 * (turns % 4)));
}

QImage displayReady(QImage image) {
    if (!image.hasAlphaChannel()) {
        if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
        return image;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return image;
        }
    }
    // With every alpha at 255, premultiplied and plain colours are equal, so relabelling the
    // format replaces a conversion.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

QImage make(const QImage& image, int turns, QSize size) {
    return SharedPoolSlot::run([&] {
        QImage copy = turned(image, turns);
        // Compared after the turn, so `size` is that of the turned picture.
        if (copy.size() != size) copy = copy.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return displayReady(std::move(copy));
    });
}

}  // namespace BrowseDisplayCopy
