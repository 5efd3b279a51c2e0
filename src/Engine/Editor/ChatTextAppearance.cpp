/*
 * Reduces a rectangle of a screenshot to a dominant colour and a flag for coloured ink by reading
 * a fixed grid of points instead of every pixel. A first pass fills a histogram of colour codes
 * and remembers the place and code of each sample; the fullest bin becomes the background. The
 * second pass needs that background, so it runs afterwards over the remembered samples and counts
 * those that are strongly coloured, far from the background and not explained by sub-pixel
 * smoothing.
 */
#include "Engine/Editor/ChatTextAppearance.h"

#include "Engine/Editor/SubpixelFringe.h"
#include "Models/RectMath.h"

#include <array>
#include <cstdlib>

namespace {

constexpr int gridRows = 12;
constexpr int gridColumns = 24;
constexpr int coloredSpread = 4;
constexpr int farFromBackground = 6;
// The count must exceed this: ten of the 288 samples make coloured ink, nine do not.
constexpr int inkCountLimit = 9;

bool hasRGBABytes(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX8888: return true;
    default: return false;
    }
}

// Largest minus smallest channel of a code: 0xF42 gives 15 - 2 = 13, a pure grey gives 0.
int spread(int code) {
    const int r = code / 256;
    const int g = (code / 16) % 16;
    const int b = code % 16;
    return std::max({r, g, b}) - std::min({r, g, b});
}

}  // namespace

int ChatTextAppearance::distance(int a, int b) {
    return std::abs(a / 256 - b / 256) + std::abs((a / 16) % 16 - (b / 16) % 16) + std::abs(a % 16 - b % 16);
}

std::optional<ChatTextAppearance> ChatTextAppearance::sample(const QRectF& rect, const QImage& image) {
    // The bytes are read directly below, four to a pixel with red first; another layout would give
    // wrong colours.
    if (!hasRGBABytes(image)) return std::nullopt;
    const std::optional<QRectF> clipped =
        RectMath::intersection(RectMath::integral(rect), QRectF(0, 0, image.width(), image.height()));
    if (!clipped) return std::nullopt;
    const int x0 = int(clipped->left());
    const int y0 = int(clipped->top());
    const int w = int(clipped->width());
    const int h = int(clipped->height());
    const uchar* bytes = image.constBits();
    const qsizetype bytesPerRow = image.bytesPerLine();
    std::array<int, 4096> histogram{};
    std::array<QPoint, gridRows * gridColumns> at{};
    std::array<int, gridRows * gridColumns> codes{};
    for (int r = 0; r < gridRows; ++r) {
        // The first and last samples land on the rectangle's edge rows: with h = 100, r = 11 gives
        // y0 + 99. A rectangle lower than 12 rows has some rows read repeatedly, so the ink limit
        // always applies to the same number of samples.
        const int y = y0 + r * (h - 1) / (gridRows - 1);
        for (int c = 0; c < gridColumns; ++c) {
            const int x = x0 + c * (w - 1) / (gridColumns - 1);
            const uchar* pixel = bytes + y * bytesPerRow + x * 4;
            const int code = (pixel[0] >> 4) * 256 + (pixel[1] >> 4) * 16 + (pixel[2] >> 4);
            ++histogram[code];
            at[std::size_t(r * gridColumns + c)] = {x, y};
            codes[std::size_t(r * gridColumns + c)] = code;
        }
    }
    int background = 0;
    for (int code = 0; code < 4096; ++code) {
        if (histogram[code] >= histogram[background]) background = code;  // ties: the larger code
    }
    // The background's tone, each channel's four bits spread over eight.
    const QRgb ground = qRgb(background / 256 * 17, (background / 16) % 16 * 17, background % 16 * 17);
    int ink = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // Grey text smoothed by sub-pixels is fringed with colour: no coloured ink.
        if (spread(code) >= coloredSpread && distance(code, background) >= farFromBackground &&
            !SubpixelFringe::isFringe(image, at[i].x(), at[i].y(), ground)) {
            ++ink;
        }
    }
    return ChatTextAppearance{background, ink > inkCountLimit};
}
