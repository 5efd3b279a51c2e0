/*
 * Edits pictures by value: mirroring, turning, cropping, trimming, straightening and resizing,
 * with no state kept between calls. The picture functions bring their input into the common format
 * through ImageIOHelper::normalize, do the work with Qt or ImageResampler, and report failure as
 * nullopt. The others only compute geometry: autoTrimBounds returns fractions of the image, the
 * unit crop takes, and resolvedResizeDimensions returns pixel sizes of the kind resize takes.
 * Straightening without a crop falls through to rotate, which in turn passes right angles to
 * rotateQuarterTurn.
 */
#include "Engine/EditorProcessor.h"

#include "Engine/ImageIOHelper.h"
#include "Platform/Images/ImageResampler.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace EditorProcessor {
namespace {

// In degrees. Angles this close to zero or to a right angle count as exact, which spares the
// picture a resampling.
constexpr double angleEpsilon = 0.0001;
// Luminance sharpening radius of the "sharper" resample, in pixels.
constexpr double sharpenRadius = 1.69;
constexpr double sharpenAmount = 0.35;

// A null QImage has zero width and height, so it is caught here as well.
bool isEmpty(const QImage& image) { return image.width() < 1 || image.height() < 1; }

// Qt and the resampler signal failure with a null image; this turns it into nullopt, so callers
// have one thing to test.
std::optional<QImage> conventional(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    return ImageIOHelper::normalize(image);
}

// Converting a double outside the range of int is undefined behaviour, hence the clamp before the
// cast. Halves round away from zero: 2.5 gives 3.
int roundedToInt(double value) {
    const double clamped =
        std::clamp(std::round(value), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return int(clamped);
}

// At alpha 0 the colour values are dropped, so an invisible background can't tint blended edges.
QColor fillColor(const RGBAColor& background) {
    return background.alpha > 0 ? background.toQColor() : QColor(Qt::transparent);
}

}  // namespace

std::optional<QImage> flip(const QImage& image, FlipAxis axis) {
    if (isEmpty(image)) return std::nullopt;
    const bool horizontal = axis == FlipAxis::horizontal;
    // Exactly one of the two flags is true, so the picture is mirrored in one direction and never
    // turned by 180°.
    return conventional(ImageIOHelper::normalize(image).mirrored(horizontal, !horizontal));
}

std::optional<QImage> rotateQuarterTurn(const QImage& image, QuarterTurn turn) {
    if (isEmpty(image)) return std::nullopt;
    // Qt turns clockwise for positive angles (y down); multiples of 90 are exact pixel moves.
    const double degrees = turn == QuarterTurn::left90 ? 270 : turn == QuarterTurn::right90 ? 90 : 180;
    return conventional(ImageIOHelper::normalize(image).transformed(QTransform().rotate(degrees)));
}

// Forces any rectangle into the unit square with sides of about 0.01 or more; stopping the origin
// at 0.99 leaves room for that. An x of 0.95 with width 0.2 keeps 0.05. A negative x moves to 0
// without shortening the width.
QRectF clampNormalizedRect(const QRectF& rect) {
    const double x = std::clamp(rect.x(), 0.0, 0.99);
    const double y = std::clamp(rect.y(), 0.0, 0.99);
    const double width = std::min(std::max(rect.width(), 0.01), 1.0 - x);
    const double height = std::min(std::max(rect.height(), 0.01), 1.0 - y);
    return {x, y, width, height};
}

std::optional<QImage> crop(const QImage& image, const QRectF& normalizedRect, bool circular,
                           const RGBAColor& circularBackground) {
    if (isEmpty(image)) return std::nullopt;
    const QRectF rect = clampNormalizedRect(normalizedRect);
    const int imageWidth = image.width();
    const int imageHeight = image.height();
    // The origin stays on the last pixel at most, so even tiny images always give a 1 × 1 crop.
    const int left = std::min(roundedToInt(rect.x() * imageWidth), imageWidth - 1);
    const int top = std::min(roundedToInt(rect.y() * imageHeight), imageHeight - 1);
    // Origin and size are rounded separately and may together overshoot, hence the cap. On 10
    // pixels, x 0.75 and width 0.25 round to 8 and 3, and the width is cut to 2.
    const int width = std::max(1, std::min(roundedToInt(rect.width() * imageWidth), imageWidth - left));
    const int height = std::max(1, std::min(roundedToInt(rect.height() * imageHeight), imageHeight - top));

    // Cut out first: only the part taken is converted when the image is in another format.
    const QImage cutOut = ImageIOHelper::normalize(image.copy(left, top, width, height));
    if (cutOut.isNull()) return std::nullopt;
    if (!circular) return ImageIOHelper::normalize(cutOut);

    std::optional<QImage> canvas = ImageIOHelper::makeImage(width, height);
    // If no canvas can be made, the caller gets the rectangular cut rather than nullopt.
    if (!canvas) return cutOut;
    QPainter painter(&*canvas);
    if (circularBackground.alpha > 0) {
        // Source mode stores the background with its own alpha instead of blending it over what
        // the canvas holds.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(canvas->rect(), circularBackground.toQColor());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The texture brush starts at the canvas origin and has the same size, so pixels land one to
    // one while the ellipse's edge is antialiased. A crop that isn't square gives an oval.
    painter.setBrush(QBrush(cutOut));
    painter.drawEllipse(QRectF(0, 0, width, height));
    // The painter must let go of the canvas before the return moves it out.
    painter.end();
    return canvas;
}

// Takes the top left pixel as the margin colour and returns the box of everything that differs
// from it, in fractions of the image. The full rectangle comes back when nothing differs or a side
// is 2 pixels or less.
QRectF autoTrimBounds(const QImage& image, int tolerance) {
    const QRectF full(0, 0, 1, 1);
    const QImage pixels = ImageIOHelper::normalize(image);
    const int width = pixels.width();
    const int height = pixels.height();
    if (width <= 2 || height <= 2 || pixels.isNull()) return full;

    const uchar* reference = pixels.constScanLine(0);
    // Relies on the normalised format having four bytes per pixel with alpha last; the scans below
    // step by 4 for the same reason.
    const int r0 = reference[0], g0 = reference[1], b0 = reference[2], a0 = reference[3];
    const bool transparentReference = a0 == 0;
    const auto isContent = [&](const uchar* p) {
        // Against a transparent corner, a faint pixel is margin whatever its colour: with
        // tolerance 10, alpha 8 is skipped and alpha 40 is content.
        if (transparentReference && p[3] <= tolerance) return false;
        return std::abs(p[0] - r0) > tolerance || std::abs(p[1] - g0) > tolerance || std::abs(p[2] - b0) > tolerance ||
               std::abs(p[3] - a0) > tolerance;
    };
    // Whole rows, for the top and bottom margins.
    const auto rowHasContent = [&](int y) {
        const uchar* p = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            if (isContent(p)) return true;
        }
        return false;
    };

    int top = 0;
    while (top < height && !rowHasContent(top)) ++top;
    // Past this check row top is known to have content, so the upward scan ends there at the
    // latest.
    if (top == height) return full;
    int bottom = height - 1;
    while (bottom > top && !rowHasContent(bottom)) --bottom;

    // Only the margins still believed empty are scanned in each row.
    int left = width - 1;
    int right = 0;
    // Both margins can only shrink. Once a row has shown content from 5 to 9, later rows are
    // searched from 0 to 4 and from the right end down to 10.
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = pixels.constScanLine(y);
        for (int x = 0; x < left; ++x) {
            if (isContent(row + 4 * x)) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (isContent(row + 4 * x)) {
                right = x;
                break;
            }
        }
    }
    // A row with content always sets both; a single content column leaves right below left.
    right = std::max(right, left);
    // right and bottom are inclusive, hence the + 1: columns 10 to 89 of 100 give x 0.1 and width
    // 0.8.
    return {double(left) / width, double(top) / height, double(right - left + 1) / width,
            double(bottom - top + 1) / height};
}

std::optional<QImage> rotate(const QImage& image, double clockwiseDegrees, const RGBAColor& background,
                             bool keepOriginalSize) {
    // fmod keeps the sign, so -450 becomes -90, which is why both signs are tested below. An
    // infinite angle becomes NaN here.
    const double d = std::fmod(clockwiseDegrees, 360.0);
    // A non-finite angle (from a bad text field, say) turns nothing rather than garbling the picture.
    if (std::abs(d) < angleEpsilon || !std::isfinite(d)) return image;
    if (isEmpty(image)) return std::nullopt;
    // Right angles swap width and height, so the exact route is open only when the canvas may
    // change size. With keepOriginalSize even 90° goes through the resampler.
    if (!keepOriginalSize) {
        if (std::abs(d - 90) < angleEpsilon || std::abs(d + 270) < angleEpsilon) {
            return rotateQuarterTurn(image, QuarterTurn::right90);
        }
        if (std::abs(d + 90) < angleEpsilon || std::abs(d - 270) < angleEpsilon) {
            return rotateQuarterTurn(image, QuarterTurn::left90);
        }
        if (std::abs(std::abs(d) - 180) < angleEpsilon) return rotateQuarterTurn(image, QuarterTurn::rotate180);
    }
    const double radians = d * M_PI / 180.0;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const int w = image.width();
    const int h = image.height();
    // The free canvas is the bounding box of the turned picture, rounded up so no edge is cut: 200
    // × 100 at 30° needs 223.2 × 186.6 and gets 224 × 187.
    const QSize canvas = keepOriginalSize ? QSize(w, h)
                                          : QSize(std::max(1, int(std::ceil(c * w + s * h))),
                                                  std::max(1, int(std::ceil(s * w + c * h))));
    return conventional(ImageResampler::rotate(ImageIOHelper::normalize(image), canvas, d, fillColor(background)));
}

// Finds the largest centred crop with the picture's own proportions that stays inside it after a
// turn. e and f are the extents of an uncropped frame measured along the turned picture's axes,
// and k shrinks it until both fit. For 200 × 100 at 10° they are about 214.3 and 133.2, so k is
// 0.75 and the crop 150 × 75.
QSizeF inscribedCropSize(double width, double height, double degrees) {
    if (!(width > 0) || !(height > 0)) return {0, 0};
    const double a = std::abs(degrees) * M_PI / 180.0;
    const double e = width * std::cos(a) + height * std::sin(a);
    const double f = width * std::sin(a) + height * std::cos(a);
    if (!(e > 0) || !(f > 0)) return {width, height};
    const double k = std::min(height / f, width / e);
    // Rounding down keeps the crop inside the picture; rounding up could let in a sliver of
    // background.
    return {std::max(1.0, std::floor(width * k)), std::max(1.0, std::floor(height * k))};
}

std::optional<QImage> straighten(const QImage& image, double clockwiseDegrees, bool autoCrop,
                                 const RGBAColor& background) {
    if (std::abs(clockwiseDegrees) < angleEpsilon || !std::isfinite(clockwiseDegrees)) return image;
    // Only this route uses the background and enlarges the canvas.
    if (!autoCrop) return rotate(image, clockwiseDegrees, background, false);
    if (isEmpty(image)) return std::nullopt;
    const QSizeF inscribed = inscribedCropSize(image.width(), image.height(), clockwiseDegrees);
    const QSize canvas(std::max(1, int(inscribed.width())), std::max(1, int(inscribed.height())));
    // The picture covers the whole inscribed canvas, so no background shows.
    return conventional(
        ImageResampler::rotate(ImageIOHelper::normalize(image), canvas, clockwiseDegrees, Qt::transparent));
}

// Returns the clockwise turn that brings a drawn line onto the nearest axis. A line from (0, 0) to
// (100, 5) slopes 2.86° down and gives -2.86; one to (5, 100) lies at 87.14° and gives +2.86 to
// become upright.
double straightenAngleForLine(const QPointF& from, const QPointF& to) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // A line of 2 units or less says too little about direction, so it asks for no turn.
    if (std::isnan(length) || length <= 2) return 0;
    const double a = std::atan2(dy, dx) * 180.0 / M_PI;
    const double r = -(a - std::round(a / 90.0) * 90.0);
    // Adding 0.0 turns the negative zero of an already level line into plain zero.
    return std::clamp(r, -45.0, 45.0) + 0.0;
}

QSize resolvedResizeDimensions(int originalWidth, int originalHeight, ResizeMode mode, int targetWidth,
                               int targetHeight, double percent, int edgePixels, bool preserveAspectRatio,
                               bool noEnlargement) {
    // At least 1, since both sides serve as divisors below.
    const int W = std::max(1, originalWidth);
    const int H = std::max(1, originalHeight);
    int w = W;
    int h = H;
    switch (mode) {
    case ResizeMode::pixels:
        // Both targets are taken as given, even with preserveAspectRatio set; that flag matters
        // only under noEnlargement.
        w = std::max(1, targetWidth);
        h = std::max(1, targetHeight);
        break;
    case ResizeMode::percent: {
        // The test is phrased so that NaN, like anything below 1%, ends up at 0.01.
        const double scale = percent / 100.0 >= 0.01 ? percent / 100.0 : 0.01;
        w = std::max(1, roundedToInt(scale * W));
        h = std::max(1, roundedToInt(scale * H));
        break;
    }
    case ResizeMode::longEdge:
    case ResizeMode::shortEdge: {
        const int E = std::max(1, edgePixels);
        // The named edge is the height when it is the longer (or shorter) side; ties go to the width.
        const bool edgeIsHeight = mode == ResizeMode::longEdge ? W < H : H < W;
        // The other side follows in proportion: 4000 × 3000 with an edge of 1000 gives 1000 × 750
        // by the long edge and 1333 × 1000 by the short one. Multiplying as double avoids integer
        // overflow.
        if (edgeIsHeight) {
            h = E;
            w = std::max(1, roundedToInt(double(W) * E / H));
        } else {
            w = E;
            h = std::max(1, roundedToInt(double(H) * E / W));
        }
        break;
    }
    }
    if (noEnlargement) {
        // Sides are capped one by one only where proportions may change. For an 800 × 600 original
        // and a 1000 × 500 target this gives 800 × 500, while the rule below falls back to 800 ×
        // 600.
        if (mode == ResizeMode::pixels && !preserveAspectRatio) return {std::min(w, W), std::min(h, H)};
        if (w > W || h > H) return {W, H};
    }
    return {w, h};
}

std::optional<QImage> resize(const QImage& image, int targetWidth, int targetHeight, ResampleMethod method) {
    const QSize target(std::max(1, targetWidth), std::max(1, targetHeight));
    // An unchanged size returns the picture as it came, without normalising it. A null image can't
    // match, as the target is at least 1 × 1.
    if (target == image.size()) return image;
    if (isEmpty(image)) return std::nullopt;
    const QImage source = ImageIOHelper::normalize(image);
    QImage result;
    switch (method) {
    case ResampleMethod::lanczos:
        result = ImageResampler::resize(source, target, ImageResampler::Filter::lanczos);
        break;
    case ResampleMethod::sharper:
        result = ImageResampler::resize(source, target, ImageResampler::Filter::lanczos);
        // Sharpening follows the scaling, so its radius counts pixels of the result, not of the
        // source.
        if (!result.isNull()) result = ImageResampler::sharpenLuminance(result, sharpenAmount, sharpenRadius);
        break;
    case ResampleMethod::bicubic: result = ImageResampler::resize(source, target, ImageResampler::Filter::cubic); break;
    case ResampleMethod::nearestNeighbor:
        result = ImageResampler::resize(source, target, ImageResampler::Filter::nearest);
        break;
    }
    return conventional(result);
}

}  // namespace EditorProcessor
