#include "Engine/Editor/SubpixelFringe.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace SubpixelFringe {

namespace {

// Whether the three pixels centred on x, averaged, are about as grey as their distance from the
// ground allows.
bool evensOut(const uchar* row, int x, int width, QRgb ground) {
    const int from = std::max(0, x - 1);
    const int to = std::min(width - 1, x + 1);
    std::array<int, 3> sum{};
    for (int i = from; i <= to; ++i) {
        for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += row[i * 4 + c];
    }
    const int n = to - from + 1;
    std::array<int, 3> mean{};
    for (int c = 0; c < 3; ++c) mean[std::size_t(c)] = sum[std::size_t(c)] / n;
    const int spread = std::ranges::max(mean) - std::ranges::min(mean);
    const std::array<int, 3> tone{qRed(ground), qGreen(ground), qBlue(ground)};
    int contrast = 0;
    for (int c = 0; c < 3; ++c) contrast = std::max(contrast, std::abs(mean[std::size_t(c)] - tone[std::size_t(c)]));
    // Measured on Xft's sub-pixel text (rgb, default filter): over the three pixels of a stroke
    // grey ink keeps a few levels of spread against a contrast of 150 and more; a coloured stroke
    // one pixel wide keeps 36 levels or more, over half its contrast.
    constexpr int faintest = 12;
    return spread < faintest || 10 * spread < 3 * contrast;
}

}  // namespace

bool isFringe(const QImage& image, int x, int y, QRgb ground) {
    // The pixel is the edge of a stroke: the three pixels around the stroke may lie left or right
    // of it.
    const uchar* row = image.constScanLine(y);
    for (int centre = std::max(0, x - 1); centre <= std::min(image.width() - 1, x + 1); ++centre) {
        if (evensOut(row, centre, image.width(), ground)) return true;
    }
    return false;
}

}  // namespace SubpixelFringe
