#include "Engine/Collage/CollageRenderer.h"

#include "Engine/Collage/CollageCellFill.h"
#include "Engine/Collage/CollageCellPixels.h"
#include "Engine/Collage/CollageOrientationCache.h"
#include "Engine/EditorProcessor.h"
#include "Engine/ImageIOHelper.h"
#include "Models/Collage/CollageGeometry.h"
#include "Platform/Images/ImageResampler.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace CollageRenderer {
namespace {

const QColor placeholderFill = QColor::fromRgbF(0.21f, 0.22f, 0.25f, 0.72f);
const QColor placeholderOutline = QColor::fromRgbF(1, 1, 1, 0.16f);

bool isTransparent(const RGBAColor& color) { return !(color.alpha > 0.001); }

// Where a picture of this size lies over the cell's box, and the whole device pixels of it the cell shows.
std::optional<std::pair<QRectF, QRect>> placementIn(const QRectF& box, QSizeF picture,
                                                    const CollageCellContent& content) {
    if (!(picture.width() >= 1) || !(picture.height() >= 1)) return std::nullopt;
    const QRectF r = imageDrawRect(picture, box.size(), content.zoom, content.offsetX, content.offsetY);
    if (r.isEmpty()) return std::nullopt;
    const QRectF placement = r.translated(box.topLeft());
    const QRect area = placement.intersected(box).toAlignedRect();
    if (area.isEmpty()) return std::nullopt;
    return std::pair(placement, area);
}

bool tooSmall(const QRectF& box) { return box.isNull() || !(box.width() > 1) || !(box.height() > 1); }

const QImage& sourceOf(const CollageCellContent& content, bool useThumbnails) {
    return useThumbnails ? content.thumbnail : content.image;
}

// The picture of a cell as it is drawn: turned and mirrored, resampled once into whole device pixels
// (a shrink box-averaged first) and drawn untransformed, so a 24-MP photo in a small cell stays sharp
// and a redraw pays for the cell's pixels, not for the photo's. None for a cell too small or empty.
std::optional<ImageResampler::Mapping> pictureMapping(const QPainterPath& outline, const CollageCellContent& content,
                                                      bool useThumbnails, CollageOrientationCache* cache) {
    const QRectF box = outline.boundingRect();
    if (tooSmall(box)) return std::nullopt;
    const QImage& source = sourceOf(content, useThumbnails);
    QImage picture = cache ? cache->oriented(source, content.quarterTurns, content.flipHorizontal, content.flipVertical)
                           : CollageCellPixels::applyCellOrientation(source, content.quarterTurns,
                                                                     content.flipHorizontal, content.flipVertical);
    const auto placed = placementIn(box, QSizeF(picture.size()), content);
    if (!placed) return std::nullopt;
    // The preview redraws on every drag event: linear there, cubic for the finished picture.
    const auto filter = useThumbnails ? ImageResampler::Filter::linear : ImageResampler::Filter::cubic;
    return ImageResampler::Mapping{std::move(picture), placed->first, placed->second, filter};
}

// The pixels pictureMapping's piece will cover, without turning the picture.
std::optional<QRect> pieceArea(const QPainterPath& outline, const CollageCellContent& content, bool useThumbnails) {
    const QRectF box = outline.boundingRect();
    if (tooSmall(box)) return std::nullopt;
    const QSize size = sourceOf(content, useThumbnails).size();
    const auto placed = placementIn(box, QSizeF(content.quarterTurns & 1 ? size.transposed() : size), content);
    return placed ? std::optional(placed->second) : std::nullopt;
}

// How a cell is painted straight into the target: its coverage, and `inside`, the fully covered pixels where only
// the background lies (`under`, not painted there first).
struct Ground {
    QImage* target = nullptr;
    std::optional<CollageCellFill::Coverage> coverage;
    QRegion inside;
    QRgb under = 0;
    const QRegion* only = nullptr;
};

void fillBackground(QPainter& painter, const QRegion& region, const QColor& colour) {
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) painter.fillRect(r, colour);
    painter.restore();
}

void drawCell(QPainter& painter, const QPainterPath& outline, const CollageCellContent* content, bool useThumbnails,
              bool drawEmptyPlaceholders, CollageOrientationCache* cache, const Ground& ground,
              const QColor& background) {
    if (content) {
        const std::optional<ImageResampler::Mapping> m = pictureMapping(outline, *content, useThumbnails, cache);
        if (m && ground.coverage && CollageCellFill::pieceCovers(m->area, *ground.coverage)) {
            const QPoint origin = m->area.topLeft();
            const QRegion full = ground.only ? ground.coverage->full & *ground.only : ground.coverage->full;
            const QRegion reached = full - ground.inside;
            // Each band of rows composited as soon as it is made, while its pixels are still in the cache.
            const auto composite = [&](const QImage& piece, int first, int end) {
                const QRect rows(origin.x(), origin.y() + first, piece.width(), end - first);
                CollageCellFill::blendOver(*ground.target, piece, origin, ground.inside & rows, ground.under);
                CollageCellFill::blendOver(*ground.target, piece, origin, reached & rows);
            };
            QImage piece;
            if (cache) {
                piece = cache->mapped(m->image, m->placement, m->area, m->filter, composite);
            } else {
                piece = CollageCellPixels::drawablePiece(m->image, m->placement, m->area, m->filter);
                if (!piece.isNull()) composite(piece, 0, piece.height());
            }
            if (!piece.isNull()) {
                CollageCellFill::blendRim(*ground.target, piece, origin, *ground.coverage, ground.only);
                return;
            }
        }
        const QImage piece = !m      ? QImage()
                             : cache ? cache->mapped(m->image, m->placement, m->area, m->filter)
                                     : CollageCellPixels::drawablePiece(m->image, m->placement, m->area, m->filter);
        // Not the piece planned for (none, or its bitmap could not be made): the background after all.
        if (ground.coverage) fillBackground(painter, ground.inside, background);
        if (!piece.isNull()) CollageCellFill::fill(painter, outline, piece, m->area.topLeft(), ground.only);
    } else if (drawEmptyPlaceholders) {
        if (tooSmall(outline.boundingRect())) return;
        painter.fillPath(outline, placeholderFill);
        painter.strokePath(outline, QPen(placeholderOutline, 1));
    }
}

// The premultiplied pixel a fill with the colour leaves.
QRgb filledPixel(const QColor& colour) {
    QImage pixel(1, 1, CollageCellPixels::paintFormat);
    QPainter painter(&pixel);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, 1, 1), colour);
    painter.end();
    return reinterpret_cast<const QRgb*>(pixel.constScanLine(0))[0];
}

}  // namespace

QList<Shape> shapes(const CollageLayoutGraph& layout, double canvasWidth, double canvasHeight, double margin,
                    double spacing, double cornerRadius) {
    const QRectF content = contentRect(canvasWidth, canvasHeight, margin);
    QList<Shape> result;
    result.reserve(layout.polygons.size() + 2 * layout.overlays.size());
    for (const CollagePolygonRegion& polygon : layout.polygons) {
        const QList<QPointF> inset =
            CollageGeometry::insetPolygon(layout.polygonPoints(polygon, content), content, spacing);
        result.append({CollageGeometry::roundedPolygonPath(inset, cornerRadius), polygon.cellIndex});
    }
    for (const CollageOverlayRegion& overlay : layout.overlays) {
        const QRectF square = CollageLayoutGraph::overlayRect(overlay, content);
        if (spacing > 0.5)
            result.append({CollageGeometry::overlayShapePath(overlay.shape, square, cornerRadius, spacing), {}, true});
        result.append(
            {CollageGeometry::overlayShapePath(overlay.shape, square, cornerRadius, 0), overlay.cellIndex, true});
    }
    return result;
}

QRect shapeBounds(const Shape& shape) {
    // The control points enclose the curves; a pixel more for the antialiased rim.
    return shape.outline.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1);
}

void drawShapes(QPainter& painter, const QList<Shape>& shapes, const QRectF& canvas, const Cells& cells,
                const RGBAColor& background, bool useThumbnails, bool drawEmptyPlaceholders,
                CollageOrientationCache* cache, const QRegion* only) {
    painter.save();
    if (only) painter.setClipRegion(*only);
    const bool transparent = isTransparent(background);
    const QColor fillColour = transparent ? QColor(Qt::transparent) : background.toQColor();
    const auto drawn = [&](const Shape& shape) { return !only || only->intersects(shapeBounds(shape)); };
    const auto contentOf = [&](const Shape& shape) -> const CollageCellContent* {
        const auto it = shape.cellIndex ? cells.constFind(*shape.cellIndex) : cells.constEnd();
        return it == cells.constEnd() ? nullptr : &*it;
    };
    // Where a cell covers pixels fully and nothing drawn before it reaches them, its picture is composited over
    // the background colour directly and the background is not painted there first: most pixels are written once.
    QList<Ground> grounds(shapes.size());
    const QRect whole = canvas.toAlignedRect();
    QRegion backgroundRegion = only ? *only & whole : QRegion(whole);
    if (QImage* target = CollageCellFill::directTarget(painter)) {
        const QRgb under = filledPixel(fillColour);
        // Pixels the shapes drawn so far may have touched.
        QRegion reached;
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            const Shape& shape = shapes[i];
            grounds[i] = {target, std::nullopt, {}, under, only};
            if (!drawn(shape)) continue;
            const CollageCellContent* content = contentOf(shape);
            const std::optional<QRect> area =
                content && !shape.overDrawn ? pieceArea(shape.outline, *content, useThumbnails) : std::nullopt;
            if (!area) {
                reached += shapeBounds(shape);
                continue;
            }
            grounds[i].coverage = CollageCellFill::coverage(shape.outline);
            grounds[i].inside = (grounds[i].coverage->full & *area & backgroundRegion) - reached;
            backgroundRegion -= grounds[i].inside;
            reached += grounds[i].coverage->reach;
        }
    } else {
        for (Ground& ground : grounds) ground.only = only;
    }
    fillBackground(painter, backgroundRegion, fillColour);
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        if (!drawn(shape)) continue;
        if (!shape.cellIndex) {
            painter.save();
            if (transparent) painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(shape.outline, transparent ? QColor(Qt::black) : background.toQColor());
            painter.restore();
            continue;
        }
        drawCell(painter, shape.outline, contentOf(shape), useThumbnails, drawEmptyPlaceholders, cache, grounds[i],
                 fillColour);
    }
    painter.restore();
}

void drawCollage(QPainter& painter, const CollageLayoutGraph& layout, const Cells& cells, double canvasWidth,
                 double canvasHeight, double margin, double spacing, double cornerRadius, const RGBAColor& background,
                 bool useThumbnails, bool drawEmptyPlaceholders, CollageOrientationCache* cache) {
    drawShapes(painter, shapes(layout, canvasWidth, canvasHeight, margin, spacing, cornerRadius),
               QRectF(0, 0, canvasWidth, canvasHeight), cells, background, useThumbnails, drawEmptyPlaceholders, cache);
}

double renderScale(double scaleFactor) { return scaleFactor < 1 ? std::max(scaleFactor, 0.05) : 1.0; }

QSize renderSize(const CollageSettings& settings, double scale) {
    return {std::max(int(std::lround(scale * settings.canvasWidth)), 1),
            std::max(int(std::lround(scale * settings.canvasHeight)), 1)};
}

std::optional<QImage> render(const CollageLayoutGraph& layout, const Cells& cells, const CollageSettings& settings,
                             bool useThumbnails, double scaleFactor, CollageOrientationCache* cache) {
    const double scale = renderScale(scaleFactor);
    const QSize size = renderSize(settings, scale);
    // Drawn in the painter's own format; a finished picture is handed over in the bitmap convention.
    // The background fill covers every pixel, so the bitmap needs no clearing first.
    QImage image(size, CollageCellPixels::paintFormat);
    if (image.isNull()) return std::nullopt;
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawCollage(painter, layout, cells, size.width(), size.height(), settings.margin * scale, settings.spacing * scale,
                settings.cornerRadius * scale, settings.background, useThumbnails, useThumbnails, cache);
    painter.end();
    // In place: a 12000-pixel canvas is not held twice.
    if (!useThumbnails) image.convertTo(ImageIOHelper::bitmapFormat);
    return image;
}

QRectF imageDrawRect(QSizeF imageSize, QSizeF box, double zoom, double offsetX, double offsetY) {
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    const double bw = box.width();
    const double bh = box.height();
    if (!(iw > 0) || !(ih > 0) || !(bw > 0) || !(bh > 0)) return {};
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
    const double m = std::min(0.4 * std::min(canvasWidth, canvasHeight), std::max(margin, 0.0));
    return {m, m, std::max(canvasWidth - 2 * m, 4.0), std::max(canvasHeight - 2 * m, 4.0)};
}

}  // namespace CollageRenderer
