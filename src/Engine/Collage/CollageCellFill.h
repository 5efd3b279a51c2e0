#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>

#include <optional>

class QPainter;

// A cell's picture over its antialiased outline, the way QPainter::fillPath with the picture as a brush paints it,
// by plain loops: Qt hands the spans of a large antialiased fill to its thread pool in many small batches, which
// costs more than the blending itself. Pixels the outline covers wholly come out exactly as Qt paints them; its
// rim pixels may differ from Qt's by a level of coverage.
namespace CollageCellFill {

// A row of rim pixels; their coverage starts at `offset` in Coverage::rimCoverage.
struct RimRun {
    int x;
    int y;
    int length;
    qsizetype offset;
};

// The pixels a fill of the outline reaches: `full` those it covers wholly, `rim` the others it may touch, with
// their coverage (0…255, exact areas of the outline flattened as QPainterPath flattens it), `reach` both. A pixel
// at least a pixel clear of every edge lies wholly inside or outside, by the outline's fill rule at its centre.
// `painted` bounds the pixels of nonzero coverage.
struct Coverage {
    QRegion full;
    QRegion reach;
    QRect painted;
    QList<RimRun> rim;
    QByteArray rimCoverage;
};
Coverage coverage(const QPainterPath& outline);

// The painter's own image when it may be written to directly: untransformed, source-over, opaque painting into
// a premultiplied ARGB32 image that shares its pixels with nobody. None otherwise.
QImage* directTarget(QPainter& painter);

// Source-over of `piece` (premultiplied ARGB32, its top-left at `origin`) onto `target` (the same format) over
// `region`, with the arithmetic of Qt's own source-over at full coverage. With `under`, the pixels there are
// taken to hold that colour (premultiplied ARGB32) and are not read.
void blendOver(QImage& target, const QImage& piece, QPoint origin, const QRegion& region,
               std::optional<QRgb> under = std::nullopt);

// The piece over the coverage's rim pixels at their coverage (Qt's source-over at partial coverage), within `clip`
// when there is one.
void blendRim(QImage& target, const QImage& piece, QPoint origin, const Coverage& coverage, const QRegion* clip);

// Source-over of one premultiplied colour (its four bytes as the target stores a pixel) at each pixel's coverage, as
// QPainter::fillPath with the colour paints it; with `erase`, every pixel loses its coverage's share instead, as a fill
// in CompositionMode_Clear does. For any 32-bit premultiplied target whose alpha is the top byte of a pixel's word.
void fillSolid(QImage& target, const Coverage& coverage, quint32 colour, bool erase = false);

// True when a piece over `area` has a pixel for every pixel the coverage paints.
bool pieceCovers(const QRect& area, const Coverage& coverage);

// Fills the outline with the piece as QPainter::fillPath(outline, brush of the piece at `origin`) does, under the
// painter's clip `clip` (none: the whole device); by the loops above when the painter has a direct target and the
// piece covers the outline.
void fill(QPainter& painter, const QPainterPath& outline, const QImage& piece, QPoint origin, const QRegion* clip);

}  // namespace CollageCellFill
