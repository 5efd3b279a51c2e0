/*
 * Renders the editor's picture in two rasters. The first holds the backdrop, the image and the
 * blurErase regions; the second is a copy of it with the annotations drawn on top, while the first
 * stays unchanged as the source for magnifiers. Both stages compute the same layout from the image
 * size and backdrop, and its imageRect origin carries image pixels over to canvas pixels. Within
 * the backdrop the order matters: fill, shadow, image, and last the cutting of the outer corners,
 * which erases whatever lies there.
 */
#include "Engine/Editor/AnnotationCompositor.h"

#include "Engine/DropShadow.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/Editor/VorlixShapePaths.h"
#include "Models/RectMath.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AnnotationCompositor {
namespace {

void fillGradient(QPainter& painter, const QRectF& bounds, const BackdropConfig& config) {
    // Along (cos θ, sin θ) as seen: 0° runs left to right, 90° top to bottom.
    const double theta = config.gradientAngle * std::numbers::pi / 180;
    // Half the diagonal lets the ramp reach the corners at a diagonal angle. At 0° it overshoots
    // the sides: bounds 300 by 400 give a half length of 250, so the ramp runs from x = -100 to
    // 400 and the visible part covers only 20% to 80% of it.
    const double half = std::hypot(bounds.width(), bounds.height()) / 2;
    const QPointF along(std::cos(theta) * half, std::sin(theta) * half);
    QLinearGradient gradient(bounds.center() - along, bounds.center() + along);
    gradient.setColorAt(0, config.gradientStart.toQColor());
    gradient.setColorAt(1, config.gradientEnd.toQColor());
    painter.fillRect(bounds, gradient);
}

void drawBackdropFill(QPainter& painter, const QRectF& bounds, const BackdropConfig& config) {
    switch (config.styleKind) {
    case BackdropStyleKind::solid: painter.fillRect(bounds, config.solidColor.toQColor()); return;
    case BackdropStyleKind::image:
        if (config.backgroundImage) {
            const QImage& picture = *config.backgroundImage;
            // An empty picture leaves the canvas transparent here; the gradient fallback below is
            // only for a config with no picture at all.
            if (picture.width() < 1 || picture.height() < 1 || bounds.isEmpty()) return;
            // Cover: the picture fills the bounds, centred, its overflow cut off.
            const double scale = std::max(bounds.width() / picture.width(), bounds.height() / picture.height());
            // A 400 by 200 picture in 800 by 800 bounds takes the larger scale, 4, and is drawn
            // 1600 by 800 from x = -400.
            const QSizeF drawn(picture.width() * scale, picture.height() * scale);
            // The position is counted from (0, 0), so the bounds must start at the origin, as the
            // canvas rectangle does.
            painter.drawImage(
                QRectF(QPointF(bounds.width() / 2 - drawn.width() / 2, bounds.height() / 2 - drawn.height() / 2),
                       drawn),
                picture);
            return;
        }
        fillGradient(painter, bounds, config);
        return;
    case BackdropStyleKind::presetGradient:
    case BackdropStyleKind::customGradient: fillGradient(painter, bounds, config); return;
    }
}

// The canvas's rounded corners, cut out after drawing: QPainter's clip paths are not antialiased.
void cutOuterCorners(QPainter& painter, const QRectF& canvas, double radius) {
    // Under the odd-even rule, points inside both outlines count twice and stay unfilled, which
    // leaves just the four corner slivers.
    QPainterPath outside;
    outside.addRect(canvas);
    outside.addPath(VorlixShapePaths::roundedRectPath(canvas, radius));
    outside.setFillRule(Qt::OddEvenFill);
    painter.save();
    // DestinationOut removes canvas alpha in proportion to the source's alpha, so the black only
    // has to be opaque; its colour never shows.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
    painter.restore();
}

void drawBackdrop(QPainter& painter, const QImage& baseImage, const CanvasLayout& layout,
                  const BackdropConfig& config) {
    const QRectF canvas(QPointF(0, 0), layout.canvasSize);
    const QRectF& imageRect = layout.imageRect;
    // Capped at half the shorter side and never negative, so the corner arcs cannot overlap.
    const double innerRadius =
        std::min(std::min(imageRect.width(), imageRect.height()) / 2, std::max(config.innerCornerRadius, 0.0));
    const QPainterPath imageShape = VorlixShapePaths::roundedRectPath(imageRect, innerRadius);
    const double strength = config.shadowStrength;
    const bool castsShadow = strength > 0.01;
    // With a shadow, the opaque shape that casts it covers the image's inside: fill and shadow are
    // blended only where they show, around the shape's straight edges and in its corners.
    const QRect inside = imageRect.toAlignedRect();
    const int corner = int(std::ceil(innerRadius));
    painter.save();
    if (castsShadow) {
        // Two crossing bars are taken out of the clip. For a 200 by 100 image with radius 20 they
        // are 160 by 100 and 200 by 60, so the margin and four 20 by 20 corner squares remain
        // paintable.
        painter.setClipRegion(QRegion(canvas.toAlignedRect())
                                  .subtracted(QRegion(inside.adjusted(corner, 0, -corner, 0)))
                                  .subtracted(QRegion(inside.adjusted(0, corner, 0, -corner))));
    }
    drawBackdropFill(painter, canvas, config);
    if (castsShadow) {
        // The floor of 24 applies before the strength. A 1000 by 800 canvas at strength 0.5 gets
        // 36 * 0.5 = 18 of blur, a downward offset of 5.4 and an opacity of 0.325.
        const double blur = std::max(std::min(canvas.width(), canvas.height()) * 0.045, 24.0) * strength;
        DropShadow::paint(painter, imageShape, {QPointF(0, 0.3 * blur), blur, std::min(strength * 0.65, 0.75)});
    }
    // Drops the clip, which would otherwise keep the image itself from being painted.
    painter.restore();
    // The shape that casts the shadow is opaque black: a transparent image shows it.
    if (castsShadow) painter.fillPath(imageShape, Qt::black);
    if (innerRadius > 0) {
        // A texture fill keeps the rounded edge antialiased, which a clip path would not.
        painter.setBrushOrigin(imageRect.topLeft());
        // A texture brush tiles from the brush origin, so without the shift above the image would
        // start at the canvas corner and wrap around inside the shape.
        painter.fillPath(imageShape, QBrush(baseImage));
        painter.setBrushOrigin(0, 0);
    } else {
        painter.drawImage(imageRect.topLeft(), baseImage);
    }
    const double outerRadius = config.outerCornerRadius;
    if (outerRadius > 0.5)
        cutOuterCorners(painter, canvas, std::min(std::min(canvas.width(), canvas.height()) / 2, outerRadius));
}

}  // namespace

// The padding is added on every side first, then at most one dimension grows to meet the aspect. A
// 400 by 300 image with padding 20 becomes 440 by 340; a ratio of 2 widens that to 680 by 340,
// with the image at (140, 20).
CanvasLayout canvasLayout(QSizeF baseSize, const BackdropConfig& backdrop) {
    const double w = baseSize.width();
    const double h = baseSize.height();
    if (!backdrop.isEnabled) return {QSizeF(w, h), QRectF(0, 0, w, h)};
    // NaN padding counts as none.
    const double pad = backdrop.padding > 0 ? std::round(backdrop.padding) : 0;
    double width = std::max(w + 2 * pad, 1.0);
    double height = std::max(h + 2 * pad, 1.0);
    if (const std::optional<double> ratio = BackdropAspectPresets::ratio(backdrop.aspectPreset)) {
        if (width / height < *ratio) {
            width = std::round(height * *ratio);
        } else {
            height = std::round(width / *ratio);
        }
    }
    // An odd surplus would centre the image on a half pixel; rounding the origin keeps it on the
    // pixel grid, so it is not resampled.
    return {QSizeF(width, height), QRectF(std::round((width - w) / 2), std::round((height - h) / 2), w, h)};
}

std::optional<QImage> renderBackdropAndPixelEffects(const QImage& baseImage,
                                                    const std::vector<AnnotationItem>& annotations,
                                                    const BackdropConfig& backdrop) {
    if (baseImage.width() < 1 || baseImage.height() < 1) return std::nullopt;
    const QImage base = ImageIOHelper::normalize(baseImage);
    const CanvasLayout layout = canvasLayout(QSizeF(base.size()), backdrop);
    std::optional<QImage> canvas;
    if (backdrop.isEnabled) {
        canvas = ImageIOHelper::makeImage(std::max(int(std::round(layout.canvasSize.width())), 1),
                                          std::max(int(std::round(layout.canvasSize.height())), 1));
        if (!canvas) return std::nullopt;
        // This painter must end with the block, since an image can have only one active painter
        // and the effects open another below.
        QPainter painter(&*canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        drawBackdrop(painter, base, layout, backdrop);
    } else {
        canvas = base;  // shared until the first effect paints into it
    }

    // The pointers refer into the caller's list, which must not change while they are in use.
    std::vector<const AnnotationKinds::BlurErase*> effects;
    for (const AnnotationItem& item : annotations) {
        if (const auto* effect = std::get_if<AnnotationKinds::BlurErase>(&item.kind)) effects.push_back(effect);
    }
    if (effects.empty()) return canvas;
    // With the backdrop off, painting here detaches the canvas from base. Base keeps its original
    // pixels, so overlapping regions do not process each other's output.
    QPainter painter(&*canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const AnnotationKinds::BlurErase* effect : effects) {
        const QRectF rect = RectMath::standardized(effect->rect);
        // The region is read at its place in the image and painted at the same place shifted by
        // the image's offset on the canvas.
        drawBlurErase(painter, base, rect, rect.translated(layout.imageRect.topLeft()), effect->mode, effect->strength);
    }
    return canvas;
}

std::optional<QImage> renderComposite(const QImage& baseImage, const std::vector<AnnotationItem>& annotations,
                                      const BackdropConfig& backdrop, double spotlightDimOpacity) {
    const std::optional<QImage> effects = renderBackdropAndPixelEffects(baseImage, annotations, backdrop);
    if (!effects || annotations.empty()) return effects;
    const CanvasLayout layout = canvasLayout(QSizeF(baseImage.size()), backdrop);
    // A deep copy, so that annotations drawn into the canvas never appear in the raster the
    // magnifiers read.
    QImage canvas = effects->copy();
    // If the copy cannot be allocated, the caller gets the raster without its annotations instead
    // of nothing.
    if (canvas.isNull()) return effects;
    QPainter painter(&canvas);
    drawAnnotations(painter, annotations, layout, *effects, spotlightDimOpacity);
    painter.end();
    return canvas;
}

std::optional<QImage> renderBaseWithAnnotations(const QImage& baseImage, const std::vector<AnnotationItem>& annotations,
                                                double spotlightDimOpacity) {
    // Keeping the image's own size depends on a default BackdropConfig having isEnabled false.
    return renderComposite(baseImage, annotations, BackdropConfig{}, spotlightDimOpacity);
}

}  // namespace AnnotationCompositor
