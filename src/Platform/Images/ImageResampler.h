#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>

// Pixel kernels over OpenCV for premultiplied RGBA bitmaps (Format_RGBA8888_Premultiplied). Every
// result is a new bitmap of that format with the input's colour-space tag.
namespace ImageResampler {

enum class Filter { lanczos, cubic, nearest, linear };

// Lanczos is a true Lanczos-3 whose support grows with the shrink factor. For cubic and linear,
// shrinking by more than half is first box-averaged to twice the target, so the short kernel does not alias.
QImage resize(const QImage& image, QSize target, Filter filter);

// The pixels of `area` (whole device pixels) when the image is stretched over `placement`, in the
// image's own format (any 32-bit format with alpha last: the filters treat the four channels alike),
// read in place. Shrinking by more than two is first box-averaged by the whole factor that leaves at
// most a halving; then the exact mapping is sampled with the filter (cubic, or linear for the others). Empty when the area is empty or the bitmap cannot be made.
QImage mapOnto(const QImage& image, const QRectF& placement, const QRect& area, Filter filter);
// Rows first…end − 1 of the bitmap being drawn are finished.
using RowsDone = std::function<void(int first, int end)>;
// The same into `into`, a bitmap of the area's size and the image's format whose pixels are all replaced, so a
// caller drawing often can keep one. `rowsDone`, when given, hears of the rows in order as they are finished (the
// linear filter in bands small enough to be used while still in the processor's cache). False, with `into`
// untouched, when the image or area is unusable or `into` does not fit.
bool mapOnto(const QImage& image, const QRectF& placement, const QRect& area, Filter filter, QImage& into,
             const RowsDone& rowsDone = {});

// One mapOnto call.
struct Mapping {
    QImage image;
    QRectF placement;
    QRect area;
    Filter filter;
};

// Unsharp mask on luminance only: each pixel's colour moves by sharpness × (luma − blurred luma).
QImage sharpenLuminance(const QImage& image, double sharpness, double radius);

// Turns the image clockwise as seen (y down) about its centre onto a canvas of the given size whose
// centre it keeps; uncovered pixels get the (premultiplied) fill, edges are blended into it.
QImage rotate(const QImage& image, QSize canvas, double clockwiseDegrees, QColor fill);

// Square cells of `cellSize` pixels whose grid has a corner on `gridOrigin`; each cell takes the mean
// of its pixels inside the image. Same size as the input.
QImage pixellate(const QImage& image, double cellSize, QPointF gridOrigin);

// Gaussian blur of standard deviation `sigma` (three box passes) over the image with its edge
// pixels repeated outwards, so edges keep their colour instead of fading. Same size as the input.
QImage gaussianBlur(const QImage& image, double sigma);

}  // namespace ImageResampler
