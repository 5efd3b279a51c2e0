/*
 * Maps each aspect choice to numbers: a width-to-height ratio for cropping, or a fixed pixel size
 * for the collage canvas. No value means that the preset itself sets none.
 */
#include "Models/AspectPreset.h"

namespace AspectPresets {

std::optional<double> cropRatio(AspectPreset preset, int originalWidth, int originalHeight, double customX,
                                double customY) {
    switch (preset) {
    case free: return std::nullopt;
    // An image without height gets 1.0, which avoids a division by zero.
    case original: return originalHeight < 1 ? 1.0 : double(originalWidth) / double(originalHeight);
    case square: return 1.0;
    case ratio4x3: return 4.0 / 3.0;
    case ratio3x4: return 3.0 / 4.0;
    case ratio3x2: return 3.0 / 2.0;
    case ratio2x3: return 2.0 / 3.0;
    case ratio16x9: return 16.0 / 9.0;
    case ratio9x16: return 9.0 / 16.0;
    case ratio4x5: return 4.0 / 5.0;
    case ratio5x4: return 5.0 / 4.0;
    case a4Portrait: return 210.0 / 297.0;
    case custom:
        // Both terms must be positive; 0 or NaN in either fails the test and gives no ratio. 3 and
        // 2 give 1.5.
        if (customX > 0 && customY > 0) return customX / customY;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QSize> collageCanvasSize(AspectPreset preset) {
    switch (preset) {
    case square: return QSize(2000, 2000);
    case ratio4x3: return QSize(2400, 1800);
    case ratio3x4: return QSize(1800, 2400);
    case ratio3x2: return QSize(2400, 1600);
    case ratio2x3: return QSize(1600, 2400);
    case ratio16x9: return QSize(2560, 1440);
    case ratio9x16: return QSize(1440, 2560);
    // Whole pixels only come close to A4: 1754 / 2480 is about 0.7073, 210 / 297 about 0.7071.
    case a4Portrait: return QSize(1754, 2480);
    case free:
    case original:
    case ratio4x5:
    case ratio5x4:
    case custom: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace AspectPresets
