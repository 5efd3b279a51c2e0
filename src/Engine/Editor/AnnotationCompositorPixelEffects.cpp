// The pixel effects of blurErase regions: pixellate, blur, smart erase and the opaque cover.
#include "Engine/Editor/AnnotationCompositor.h"

#include "Engine/ImageIOHelper.h"
#include "Models/RectMath.h"
#include "Platform/Images/ImageResampler.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace AnnotationCompositor {
namespace {

// Straight colour, each channel 0…255.
struct ColorSample {
    double r = 0, g = 0, b = 0, a = 0;
};

// An inclusive range of pixel indices walked with a step.
struct Stride {
    int from = 0;
    int to = 0;
    // Must be at least 1, or the loops in medianColor would not end.
    int step = 1;
};

// A clamp whose NaN input takes the lower bound (std::clamp would pass NaN on).
double clampOrLower(double value, double lower, double upper) { return value > lower ? std::min(value, upper) : lower; }

// Sorts the caller's vector in place and needs at least one value. For an even count it takes the
// upper of the two middle ones, so {10, 20, 30, 40} gives 30, a value that really occurs.
double upperMedian(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes the median of each channel separately, so a few stray pixels do not shift the result,
// though the combined colour need not occur in the image. The image must have four bytes per pixel
// with alpha last. Ranges may reach outside it; if no pixel is left, the result is empty.
std::optional<ColorSample> medianColor(const QImage& image, Stride xs, Stride ys) {
    std::array<std::vector<double>, 4> channels;
    for (int y = ys.from; y <= ys.to; y += ys.step) {
        if (y < 0 || y >= image.height()) continue;
        const uchar* row = image.constScanLine(y);
        for (int x = xs.from; x <= xs.to; x += xs.step) {
            if (x < 0 || x >= image.width()) continue;
            const uchar* p = row + 4 * x;
            const int alpha = p[3];
            for (int c = 0; c < 3; ++c) {
                const double byte = p[c];
                // Stored colours are multiplied by alpha, so partly transparent pixels are divided
                // back: a byte of 40 at alpha 102 becomes 40 / 0.4 = 100. Alpha 0 is excluded
                // because it would divide by zero, and at 255 there is nothing to undo.
                channels[size_t(c)].push_back(
                    alpha > 0 && alpha < 255 ? std::clamp(std::round(byte / (alpha / 255.0)), 0.0, 255.0) : byte);
            }
            channels[3].push_back(alpha);
        }
    }
    // The four lists grow together, so testing one is enough.
    if (channels[0].empty()) return std::nullopt;
    return ColorSample{upperMedian(channels[0]), upperMedian(channels[1]), upperMedian(channels[2]),
                       upperMedian(channels[3])};
}

// Sum of the three channel differences, from 0 to 765. Alpha does not count.
double distance(const ColorSample& a, const ColorSample& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

ColorSample mix(const ColorSample& a, const ColorSample& b, double t) {
    return {a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t};
}

// One corner from the two strips meeting there; a strip far off the reference is an outlier.
ColorSample resolveCorner(const std::optional<ColorSample>& first, const std::optional<ColorSample>& second,
                          const ColorSample& reference) {
    if (!first && !second) return reference;
    if (!first) return *second;
    if (!second) return *first;
    const double d1 = distance(*first, reference);
    const double d2 = distance(*second, reference);
    // With distances 200 and 50 the test is 50 * 2.5 + 36 = 161 < 200, so the second sample wins
    // alone. The constant 36 keeps small differences from counting as outliers: 30 against 0 is
    // still averaged.
    if (d2 * 2.5 + 36 < d1) return *second;
    if (d1 * 2.5 + 36 < d2) return *first;
    return mix(*first, *second, 0.5);
}

// Blends the four corner colours across the patch, first down the left and right edges, then
// across each row between them. The patch needs four bytes per pixel.
void fillPatch(QImage& patch, const ColorSample& topLeft, const ColorSample& topRight, const ColorSample& bottomLeft,
               const ColorSample& bottomRight) {
    for (int row = 0; row < patch.height(); ++row) {
        // Runs from 0 in the first row to 1 in the last; five rows give 0, 0.25, 0.5, 0.75 and 1.
        // For a single row the max avoids 0 / 0 and the top colours are used.
        const double ty = double(row) / std::max(patch.height() - 1, 1);
        const ColorSample left = mix(topLeft, bottomLeft, ty);
        const ColorSample right = mix(topRight, bottomRight, ty);
        uchar* p = patch.scanLine(row);
        for (int column = 0; column < patch.width(); ++column, p += 4) {
            const ColorSample c = mix(left, right, double(column) / std::max(patch.width() - 1, 1));
            const double a = std::clamp(c.a, 0.0, 255.0);
            const auto byte = [a](double channel) {
                // Multiplies alpha back in, the reverse of the division in medianColor: a channel
                // of 200 at alpha 128 is stored as 100.
                return uchar(std::round(std::clamp(channel * a / 255, 0.0, 255.0)));
            };
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = uchar(std::round(a));
        }
    }
}

}  // namespace

// baseRect is in pixels of the image, targetRect says where that region lies on the painter. The
// effect is computed on the part inside the image and drawn at one painter unit per pixel.
void drawBlurErase(QPainter& painter, const QImage& baseImage, const QRectF& baseRect, const QRectF& targetRect,
                   BlurEraseMode mode, double strength) {
    const std::optional<QRectF> inside =
        RectMath::intersection(baseRect, QRectF(0, 0, baseImage.width(), baseImage.height()));
    // Regions that miss the image or keep less than 2 pixels in either direction are left alone.
    if (!inside || inside->width() < 2 || inside->height() < 2) return;
    const int x = int(std::floor(inside->left()));
    const int y = int(std::floor(inside->top()));
    // Rounding the size up could pass the image's far edge, so it is capped: in an image 100 wide,
    // a block starting at 80 gets at most 20 columns.
    const QRect pixels(x, y, std::min(int(std::ceil(inside->width())), baseImage.width() - x),
                       std::min(int(std::ceil(inside->height())), baseImage.height() - y));
    // A region cut by the image edge lands exactly over the part of the image it covers.
    const QRectF target(targetRect.left() + (pixels.x() - baseRect.left()),
                        targetRect.top() + (pixels.y() - baseRect.top()), pixels.width(), pixels.height());

    switch (mode) {
    case BlurEraseMode::pixelate: {
        // Strength 0 gives cells of 6 pixels, 0.5 gives 27 and 1 gives 48.
        const double cell = clampOrLower(strength * 42 + 6, 4, 64);
        // Working on a cut-out keeps pixels outside the region from mixing into the cells. The
        // blur below does the same.
        const QImage crop = baseImage.copy(pixels);
        painter.drawImage(target,
                          ImageResampler::pixellate(crop, cell, QPointF(crop.width() / 2.0, crop.height() / 2.0)));
        return;
    }
    case BlurEraseMode::blur:
        // The strength maps to 4 at 0, 19 at 0.5 and 34 at 1, held between 2 and 48.
        painter.drawImage(target,
                          ImageResampler::gaussianBlur(baseImage.copy(pixels), clampOrLower(strength * 30 + 4, 2, 48)));
        return;
    case BlurEraseMode::erase:
        // The patch needs pixels next to the region. If the region fills the image there are none,
        // and one flat colour taken along its edge is used instead.
        if (const std::optional<QImage> patch = renderSmartErasePatch(baseImage, pixels)) {
            painter.drawImage(target, *patch);
        } else {
            painter.fillRect(target, sampleSurroundingDominantColor(baseImage, pixels).toQColor());
        }
        return;
    case BlurEraseMode::opaque: painter.fillRect(target, RGBAColor{0.2, 0.2, 0.2, 1}.toQColor()); return;
    }
}

// Rebuilds the region as a smooth gradient from its surroundings. Eight samples are taken just
// outside, two near each corner, then merged into four corner colours that fillPatch blends.
// Nothing inside the region is read, so its content does not show through.
std::optional<QImage> renderSmartErasePatch(const QImage& sourceImage, const QRectF& rect) {
    const QImage image = ImageIOHelper::normalize(sourceImage);
    const int width = image.width();
    const int height = image.height();
    // The sampling below reads raw bytes, so an image in another format has to be turned away
    // here.
    if (width < 1 || height < 1 || image.format() != ImageIOHelper::bitmapFormat) return std::nullopt;
    const double minXf = std::floor(rect.left());
    const double minYf = std::floor(rect.top());
    const int left = int(std::max(minXf, 0.0));
    // Edges are inclusive pixel indices: a region from 10 with width 20 ends at ceil(30) - 1 = 29.
    const int right = int(std::min(std::ceil(rect.right()) - 1, double(width - 1)));
    const int top = int(std::max(minYf, 0.0));
    const int bottom = int(std::min(std::ceil(rect.bottom()) - 1, double(height - 1)));
    if (right < left || bottom < top) return std::nullopt;

    // Each sample spans about a quarter of the side, at least 3 pixels, in steps that keep the
    // count low. For a region 400 wide the difference is 399, which gives a segment of 99 and a
    // step of 8, so 13 columns.
    const int segmentX = std::max(3, (right - left) / 4);
    const int stepX = std::max(1, (right - left) / 48);
    const int segmentY = std::max(3, (bottom - top) / 4);
    const int stepY = std::max(1, (bottom - top) / 48);
    // The ends are clamped to the region. In a narrow one they overlap, and both corners then
    // sample the same pixels.
    const Stride leftEnd{left, std::min(left + segmentX, right), stepX};
    const Stride rightEnd{std::max(left, right - segmentX), right, stepX};
    const Stride topEnd{top, std::min(top + segmentY, bottom), stepY};
    const Stride bottomEnd{std::max(top, bottom - segmentY), bottom, stepY};
    // Strips at most two pixels deep just outside the region.
    const std::optional<Stride> above =
        minYf >= 1 ? std::optional(Stride{minYf == 1 ? 0 : int(minYf) - 2, int(minYf) - 1, 1}) : std::nullopt;
    // Empty when the region touches the image's lower edge. If just one row remains, the strip is
    // one pixel deep: at height 100 and bottom 98 it is row 99 alone.
    const std::optional<Stride> below =
        bottom + 1 < height ? std::optional(Stride{bottom + 1, std::min(bottom + 2, height - 1), 1}) : std::nullopt;
    const std::optional<Stride> before =
        minXf >= 1 ? std::optional(Stride{minXf == 1 ? 0 : left - 2, left - 1, 1}) : std::nullopt;
    const std::optional<Stride> after =
        right + 1 < width ? std::optional(Stride{right + 1, std::min(right + 2, width - 1), 1}) : std::nullopt;
    // A missing side gives an empty sample, which resolveCorner then makes up for with the other
    // strip or the reference.
    const auto strip = [&image](Stride xs, const std::optional<Stride>& ys) {
        return ys ? medianColor(image, xs, *ys) : std::nullopt;
    };
    const auto column = [&image](const std::optional<Stride>& xs, Stride ys) {
        return xs ? medianColor(image, *xs, ys) : std::nullopt;
    };
    const std::optional<ColorSample> topLeftEnd = strip(leftEnd, above), topRightEnd = strip(rightEnd, above),
                                     bottomLeftEnd = strip(leftEnd, below), bottomRightEnd = strip(rightEnd, below),
                                     leftTopEnd = column(before, topEnd), leftBottomEnd = column(before, bottomEnd),
                                     rightTopEnd = column(after, topEnd), rightBottomEnd = column(after, bottomEnd);

    std::array<std::vector<double>, 4> channels;
    for (const auto& sample : {topLeftEnd, topRightEnd, bottomLeftEnd, bottomRightEnd, leftTopEnd, leftBottomEnd,
                               rightTopEnd, rightBottomEnd}) {
        if (!sample) continue;
        channels[0].push_back(sample->r);
        channels[1].push_back(sample->g);
        channels[2].push_back(sample->b);
        channels[3].push_back(sample->a);
    }
    // All four sides are missing when the region covers the whole image. Returning here also keeps
    // upperMedian from an empty list.
    if (channels[0].empty()) return std::nullopt;
    const ColorSample reference{upperMedian(channels[0]), upperMedian(channels[1]), upperMedian(channels[2]),
                                upperMedian(channels[3])};

    // The size comes from the rectangle as passed, not from the clipped edges. drawBlurErase
    // passes whole pixels inside the image, so there the two agree.
    std::optional<QImage> patch = ImageIOHelper::makeImage(std::max(int(std::round(rect.width())), 1),
                                                           std::max(int(std::round(rect.height())), 1));
    if (!patch) return std::nullopt;
    // Each corner combines the horizontal and the vertical strip that end there, checked against
    // the median of all samples.
    fillPatch(*patch, resolveCorner(topLeftEnd, leftTopEnd, reference),
              resolveCorner(topRightEnd, rightTopEnd, reference),
              resolveCorner(bottomLeftEnd, leftBottomEnd, reference),
              resolveCorner(bottomRightEnd, rightBottomEnd, reference));
    return patch;
}

// Reads along a frame around the rectangle and returns the median colour, always opaque. Unlike
// the patch it gets a result for a region that fills the image, because the frame is then clamped
// onto the image's own border.
RGBAColor sampleSurroundingDominantColor(const QImage& sourceImage, const QRectF& rect) {
    const QImage image = ImageIOHelper::normalize(sourceImage);
    if (image.width() < 1 || image.height() < 1 || image.format() != ImageIOHelper::bitmapFormat) {
        return RGBAColor::white();
    }
    // The frame lies two pixels outside: for a region from 10 with width 20 it runs along columns
    // 8 and 31.
    const int right = std::min(int(rect.right()) + 1, image.width() - 1);
    const int left = std::max(int(rect.left()) - 2, 0);
    const int bottom = std::min(int(rect.bottom()) + 1, image.height() - 1);
    const int top = std::max(int(rect.top()) - 2, 0);
    // Limits the work on large regions: a span of 480 is read in steps of 10, which makes 49
    // positions per side.
    const int stepX = right - left < 48 ? 1 : (right - left) / 48;
    const int stepY = bottom - top < 48 ? 1 : (bottom - top) / 48;
    std::array<std::vector<double>, 3> channels;
    // Raw bytes, as stored; pixels beyond the image (a rectangle outside it) are left out.
    const auto read = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
        const uchar* p = image.constScanLine(y) + 4 * x;
        for (size_t c = 0; c < 3; ++c) channels[c].push_back(p[c]);
    };
    for (int x = left; x <= right; x += stepX) {
        read(x, top);
        read(x, bottom);
    }
    for (int y = top; y <= bottom; y += stepY) {
        read(left, y);
        read(right, y);
    }
    // Reached when the rectangle lies so far outside that no frame pixel hits the image.
    if (channels[0].empty()) return RGBAColor::white();
    return {upperMedian(channels[0]) / 255, upperMedian(channels[1]) / 255, upperMedian(channels[2]) / 255, 1};
}

}  // namespace AnnotationCompositor
