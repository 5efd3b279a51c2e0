/*
 * Answers questions about single pixels of an image without converting it again each time. make()
 * either keeps the image as it is and marks its bytes as blue first, or normalizes it to the
 * bitmap format. Points are then rounded down and checked against the bounds before pixel(), which
 * checks nothing itself. Colour reads go through rgba(), which evens out the two byte orders; the
 * edge search compares raw bytes, as both sides share one order.
 */
#include "Engine/CachedPixelBuffer.h"

#include "Engine/ImageIOHelper.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The smart ruler's colour threshold: 74 at sensitivity 0.01 and below (NaN included), 1 at 1.
int colorThreshold(double sensitivity) {
    if (!(sensitivity > 0.01)) return 74;
    // Sensitivity 0.5 gives 0.5 × 74 + 1 = 38; values above 1 count as 1.
    return std::max(1, int(std::round((1 - std::min(sensitivity, 1.0)) * 74 + 1)));
}

}  // namespace

std::optional<CachedPixelBuffer> CachedPixelBuffer::make(const QImage& image) {
    // Format_RGB32 words 0xffRRGGBB lie in memory as B, G, R, A on little-endian machines.
    const QColorSpace space = image.colorSpace();
    // An image without a colour space is taken as sRGB; one with another space must go through
    // normalize().
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && image.format() == QImage::Format_RGB32 && image.width() > 0 &&
        image.height() > 0 && (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))) {
        CachedPixelBuffer buffer(image);
        buffer.blueFirst_ = true;
        return buffer;
    }
    QImage pixels = ImageIOHelper::normalize(image);
    if (pixels.isNull() || pixels.width() < 1 || pixels.height() < 1 ||
        pixels.format() != ImageIOHelper::bitmapFormat) {
        return std::nullopt;
    }
    return CachedPixelBuffer(std::move(pixels));
}

// bytes_ points into pixels_, so pixels_ has to be initialized first. constBits() does not detach,
// so the pixels stay shared with the source image.
CachedPixelBuffer::CachedPixelBuffer(QImage pixels)
    : pixels_(std::move(pixels)),
      bytes_(pixels_.constBits()),
      width_(pixels_.width()),
      height_(pixels_.height()),
      bytesPerRow_(pixels_.bytesPerLine()) {}

std::optional<QPoint> CachedPixelBuffer::pixelPosition(QPointF point) const {
    const double x = std::floor(point.x());
    const double y = std::floor(point.y());
    // Written as a negated test so that NaN, which fails every comparison, is rejected before the
    // conversion to int.
    if (!(x >= 0 && x < width_ && y >= 0 && y < height_)) return std::nullopt;
    return QPoint(int(x), int(y));
}

std::array<uchar, 4> CachedPixelBuffer::rgba(int x, int y) const {
    const uchar* p = pixel(x, y);
    if (blueFirst_) return {p[2], p[1], p[0], p[3]};
    return {p[0], p[1], p[2], p[3]};
}

std::optional<SampledPixelColor> CachedPixelBuffer::sample(QPointF point) const {
    const std::optional<QPoint> at = pixelPosition(point);
    if (!at) return std::nullopt;
    const std::array<uchar, 4> p = rgba(at->x(), at->y());
    const int alpha = p[3];
    const auto straight = [alpha](int c) {
        // Alpha 0 would divide by zero, and at 255 the stored value is already the straight one.
        // Otherwise 32 at alpha 128 becomes 63.75, rounded to 64.
        if (alpha == 0 || alpha == 255) return quint8(c);
        return quint8(std::clamp(std::round(c / (alpha / 255.0)), 0.0, 255.0));
    };
    return SampledPixelColor{straight(p[0]), straight(p[1]), straight(p[2]), quint8(alpha), at->x(), at->y()};
}

std::optional<QImage> CachedPixelBuffer::patchImage(QPointF point, int radius) const {
    if (radius < 0 || !std::isfinite(point.x()) || !std::isfinite(point.y())) return std::nullopt;
    const int side = 2 * radius + 1;
    std::optional<QImage> patch = ImageIOHelper::makeImage(side, side);
    if (!patch) return std::nullopt;
    // Far-away points are clamped first so that the column arithmetic stays within int.
    const auto clamp = [](double v, int size) { return int(std::clamp(std::floor(v), -1e6, size + 1e6)); };
    const int cx = clamp(point.x(), width_);
    const int cy = clamp(point.y(), height_);
    constexpr std::array<uchar, 4> outside = {20, 21, 26, 255};
    // The point's pixel lands in the middle: with radius 2 and cx 10, the columns run from 8 to
    // 12.
    for (int i = 0; i < side; ++i) {
        uchar* out = patch->scanLine(i);
        const int y = cy - radius + i;
        for (int j = 0; j < side; ++j, out += 4) {
            const int x = cx - radius + j;
            const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
            const std::array<uchar, 4> p = inside ? rgba(x, y) : outside;
            std::copy_n(p.data(), 4, out);
        }
    }
    return patch;
}

std::optional<SmartRulerMeasurement> CachedPixelBuffer::detectSmartRulerEdges(QPointF point, double sensitivity) const {
    const std::optional<QPoint> seed = pixelPosition(point);
    if (!seed) return std::nullopt;
    const int threshold = colorThreshold(sensitivity);
    // Any one channel, alpha included, that is off by more than the threshold ends a run.
    const uchar* reference = pixel(seed->x(), seed->y());
    const auto differs = [&](int x, int y) {
        const uchar* p = pixel(x, y);
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(p[c]) - int(reference[c])) > threshold) return true;
        }
        return false;
    };
    const int x = seed->x();
    const int y = seed->y();
    // left and top are the first similar pixel, right and bottom one past the last, so differences
    // are lengths: similar pixels 3 to 7 give 3 and 8, a width of 5.
    int left = x;
    while (left > 0 && !differs(left - 1, y)) --left;
    int right = x + 1;
    while (right < width_ && !differs(right, y)) ++right;
    int top = y;
    while (top > 0 && !differs(x, top - 1)) --top;
    int bottom = y + 1;
    while (bottom < height_ && !differs(x, bottom)) ++bottom;
    return SmartRulerMeasurement{QPointF(x, y), double(left), double(right), double(top), double(bottom)};
}
