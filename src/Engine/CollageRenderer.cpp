/*
 * Draws a collage in layers: the background, the polygon cells, then the overlays, each with an
 * optional ring around it. drawCollage() works out the outlines and passes each to drawCell(),
 * which picks and orients the picture or draws a placeholder; drawPicture() then places it with
 * imageDrawRect() and fills the outline with it. render() wraps this in a new bitmap at a reduced
 * scale. Between calls, pictures are kept only in the cache the caller may pass.
 */
#include "Engine/CollageRenderer.h"

#include "Engine/CollageOrientationCache.h"
#include "Engine/EditorProcessor.h"
#include "Engine/ImageIOHelper.h"
#include "Models/CollageGeometry.h"
#include "Platform/Images/ImageResampler.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace CollageRenderer {
namespace {

const QColor placeholderFill = QColor::fromRgbF(0.21f, 0.22f, 0.25f, 0.72f);
const QColor placeholderOutline = QColor::fromRgbF(1, 1, 1, 0.16f);

// Written as a negation so that a NaN alpha also counts as transparent.
bool isTransparent(const RGBAColor& color) { return !(color.alpha > 0.001); }

}  // namespace

// drawPicture() relies on the result holding exactly the pixels of `area`, its first pixel at the
// area's top-left corner.
QImage drawablePiece(const QImage& picture, const QRectF& placement, const QRect& area, ImageResampler::Filter filter) {
    // Qt's painter blends its own premultiplied ARGB without converting every pixel on the way.
    return ImageResampler::mapOnto(picture, placement, area, filter).convertToFormat(paintFormat);
}

namespace {

// Fills the outline with the picture placed in the box. The picture is resampled once into whole
// device pixels (a shrink box-averaged first) and drawn untransformed, so a 24-MP photo in a small
// cell stays sharp and a redraw pays for the cell's pixels, not for the photo's.
void drawPicture(QPainter& painter, const QPainterPath& outline, const QRectF& box, const QImage& picture,
                 const CollageCellContent& content, ImageResampler::Filter filter, CollageOrientationCache* cache) {
    const QRectF r = imageDrawRect(QSizeF(picture.size()), box.size(), content.zoom, content.offsetX, content.offsetY);
    if (r.isEmpty()) return;
    // imageDrawRect() answers for a box at the origin, so the result is moved to where the cell
    // lies.
    const QRectF placement = r.translated(box.topLeft());
    // Rounded outwards, so edge pixels that are only partly covered also get picture data: a span
    // from 10.4 to 20.2 becomes 10 to 21.
    const QRect area = placement.intersected(box).toAlignedRect();
    if (area.isEmpty()) return;
    const QImage piece =
        cache ? cache->mapped(picture, placement, area, filter) : drawablePiece(picture, placement, area, filter);
    if (piece.isNull()) return;
    QBrush brush(piece);
    // A texture brush starts at the painter's origin and repeats from there. The shift puts the
    // piece's first pixel on the area's corner; being whole pixels, it needs no further
    // resampling.
    brush.setTransform(QTransform::fromTranslate(area.left(), area.top()));
    painter.fillPath(outline, brush);
}

void drawCell(QPainter& painter, const QPainterPath& outline, const CollageCellContent* content, bool useThumbnails,
              bool drawEmptyPlaceholders, CollageOrientationCache* cache) {
    const QRectF box = outline.boundingRect();
    // Cells at most one unit wide or high are skipped; the negated comparisons also catch NaN.
    if (box.isNull() || !(box.width() > 1) || !(box.height() > 1)) return;
    if (content) {
        const QImage& source = useThumbnails ? content->thumbnail : content->image;
        const QImage picture =
            cache ? cache->oriented(source, content->quarterTurns, content->flipHorizontal, content->flipVertical)
                  : applyCellOrientation(source, content->quarterTurns, content->flipHorizontal, content->flipVertical);
        // The preview redraws on every drag event: linear there, cubic for the finished picture.
        const auto filter = useThumbnails ? ImageResampler::Filter::linear : ImageResampler::Filter::cubic;
        // A cell that has content but an empty picture stays blank: the placeholder is only for
        // cells without an entry.
        if (picture.width() >= 1 && picture.height() >= 1)
            drawPicture(painter, outline, box, picture, *content, filter, cache);
    } else if (drawEmptyPlaceholders) {
        painter.fillPath(outline, placeholderFill);
        painter.strokePath(outline, QPen(placeholderOutline, 1));
    }
}

}  // namespace

void drawCollage(QPainter& painter, const CollageLayoutGraph& layout, const Cells& cells, double canvasWidth,
                 double canvasHeight, double margin, double spacing, double cornerRadius, const RGBAColor& background,
                 bool useThumbnails, bool drawEmptyPlaceholders, CollageOrientationCache* cache) {
    painter.save();
    const QRectF canvas(0, 0, canvasWidth, canvasHeight);
    const bool transparent = isTransparent(background);
    // Source mode replaces the pixels already there. Blending a transparent or translucent
    // background over them would let the old drawing show through. The pictures after it need
    // normal blending again.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(canvas, transparent ? QColor(Qt::transparent) : background.toQColor());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const QRectF content = contentRect(canvasWidth, canvasHeight, margin);
    // Gives a pointer into `cells`, or null for a cell without an entry; it holds only while the
    // map is unchanged.
    const auto contentOf = [&](int cellIndex) {
        const auto it = cells.constFind(cellIndex);
        return it == cells.constEnd() ? nullptr : &*it;
    };
    // Polygons come before overlays because later drawing covers earlier drawing.
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        const QList<QPointF> inset =
            CollageGeometry::insetPolygon(layout.polygonPoints(polygon, content), content, spacing);
        drawCell(painter, CollageGeometry::roundedPolygonPath(inset, cornerRadius), contentOf(polygon.cellIndex),
                 useThumbnails, drawEmptyPlaceholders, cache);
    }
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        const QRectF square = CollageLayoutGraph::overlayRect(overlay, content);
        if (spacing > 0.5) {
            // The ring of background that cuts the overlay free from the cells beneath.
            const QPainterPath ring = CollageGeometry::overlayShapePath(overlay.shape, square, cornerRadius, spacing);
            painter.save();
            // A transparent background has no colour to paint over the cells, so the ring erases
            // them instead; the black brush only supplies the coverage. The save and restore
            // around it keep the Clear mode from reaching the overlay's own picture.
            if (transparent) painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(ring, transparent ? QColor(Qt::black) : background.toQColor());
            painter.restore();
        }
        drawCell(painter, CollageGeometry::overlayShapePath(overlay.shape, square, cornerRadius, 0),
                 contentOf(overlay.cellIndex), useThumbnails, drawEmptyPlaceholders, cache);
    }
    painter.restore();
}

std::optional<QImage> render(const CollageLayoutGraph& layout, const Cells& cells, const CollageSettings& settings,
                             bool useThumbnails, double scaleFactor, CollageOrientationCache* cache) {
    // A factor of 0.01 becomes 0.05 and a factor of 2 becomes 1; NaN fails the comparison and also
    // gives 1.
    const double scale = scaleFactor < 1 ? std::max(scaleFactor, 0.05) : 1.0;
    const int width = std::max(int(std::lround(scale * settings.canvasWidth)), 1);
    const int height = std::max(int(std::lround(scale * settings.canvasHeight)), 1);
    // Drawn in the painter's own format; a finished picture is handed over in the bitmap convention.
    QImage image(width, height, paintFormat);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Margin, spacing and radius shrink with the canvas to keep the proportions: at scale 0.25 a
    // margin of 40 becomes 10. The second `useThumbnails` is the placeholder switch, so a full
    // render leaves empty cells as background.
    drawCollage(painter, layout, cells, width, height, settings.margin * scale, settings.spacing * scale,
                settings.cornerRadius * scale, settings.background, useThumbnails, useThumbnails, cache);
    // The painter has to let go of the image before its format is converted.
    painter.end();
    // In place: a 12000-pixel canvas is not held twice.
    if (!useThumbnails) image.convertTo(ImageIOHelper::bitmapFormat);
    return image;
}

// A step that fails leaves the picture as it was before that step, so the caller still gets
// something to draw. Only the low two bits of the turns count: 5 acts as 1, −1 as 3.
QImage applyCellOrientation(const QImage& image, int quarterTurns, bool flipH, bool flipV) {
    QImage result = image;
    switch (quarterTurns & 3) {
    case 1: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::right90).value_or(result); break;
    case 2: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::rotate180).value_or(result); break;
    case 3: result = EditorProcessor::rotateQuarterTurn(result, QuarterTurn::left90).value_or(result); break;
    default: break;
    }
    // Mirrors act on the turned image, so a left-right mirror mirrors the picture as shown.
    if (flipH) result = EditorProcessor::flip(result, FlipAxis::horizontal).value_or(result);
    if (flipV) result = EditorProcessor::flip(result, FlipAxis::vertical).value_or(result);
    return result;
}

QRectF imageDrawRect(QSizeF imageSize, QSizeF box, double zoom, double offsetX, double offsetY) {
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    const double bw = box.width();
    const double bh = box.height();
    // An empty side, or NaN, gives an empty rectangle, which drawPicture() takes as nothing to
    // draw.
    if (!(iw > 0) || !(ih > 0) || !(bw > 0) || !(bh > 0)) return {};
    // The larger ratio makes the picture cover the box on both axes. A 400 × 200 picture in a 100
    // × 100 box at zoom 1 gets max(0.25, 0.5) = 0.5 and is drawn 200 × 100. The overflow to each
    // side is then 50 across and 0 down, so offsetX −1, 0 and 1 give x = −100, −50 and 0. Clamping
    // the offsets keeps the box covered.
    const double s = std::max(bw / iw, bh / ih) * std::clamp(zoom, 1.0, 4.0);
    const double dw = iw * s;
    const double dh = ih * s;
    const double ox = std::max((dw - bw) / 2, 0.0);
    const double oy = std::max((dh - bh) / 2, 0.0);
    const double x = bw / 2 + ox * std::clamp(offsetX, -1.0, 1.0) - dw / 2;
    const double y = bh / 2 + oy * std::clamp(offsetY, -1.0, 1.0) - dh / 2;
    return {x, y, dw, dh};
}

QRectF contentRect(double canvasWidth, double canvasHeight, double margin) {
    // On a 1000 × 500 canvas a margin of 300 is cut to 0.4 × 500 = 200, which leaves 600 × 100. A
    // negative margin counts as 0.
    const double m = std::min(0.4 * std::min(canvasWidth, canvasHeight), std::max(margin, 0.0));
    return {m, m, std::max(canvasWidth - 2 * m, 4.0), std::max(canvasHeight - 2 * m, 4.0)};
}

}  // namespace CollageRenderer
