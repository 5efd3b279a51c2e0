/*
 * Shared helpers that build annotations, paint them onto a copy of an image and measure the
 * result. The canvas has the image's size and the image sits at its origin, so annotation
 * coordinates equal pixel coordinates in the probes.
 */
#pragma once

#include "Engine/Editor/AnnotationCompositor.h"
#include "Engine/EngineTestImages.h"

#include <QPainter>

#include <vector>

// Annotations drawn onto a plain canvas (no backdrop), for pixel probes.
namespace AnnotationDrawingTestKit {

inline AnnotationItem item(AnnotationKind kind) {
    AnnotationItem result;
    result.kind = std::move(kind);
    return result;
}

inline QImage draw(const QImage& base, const std::vector<AnnotationItem>& annotations, double dim = 0.5,
                   std::optional<QUuid> hidden = std::nullopt) {
    // Painting goes to a deep copy, because the untouched base is also passed to drawAnnotations.
    QImage canvas = base.copy();
    const AnnotationCompositor::CanvasLayout layout{QSizeF(base.size()), QRectF(QPointF(0, 0), QSizeF(base.size()))};
    QPainter painter(&canvas);
    AnnotationCompositor::drawAnnotations(painter, annotations, layout, base, dim, hidden);
    painter.end();
    return canvas;
}

inline QImage white(int width, int height) { return EngineTestImages::solid(width, height, {255, 255, 255, 255}); }

inline AnnotationKinds::ArrowLine arrow(QPointF start, QPointF end, ArrowBodyStyle body, ArrowHeadStyle head,
                                        LineDashStyle dash, double width, RGBAColor color) {
    // The zero point is the bend offset, so these arrows are straight.
    return {start, end, QPointF(0, 0), body, head, dash, width, color};
}

// Leftmost and rightmost column of the row whose pixel matches.
inline std::pair<int, int> extent(const QImage& image, int y, const auto& matches) {
    // Both stay −1 when nothing matches. Columns between the two ends need not match.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (!matches(EngineTestImages::pixelAt(image, x, y))) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

}  // namespace AnnotationDrawingTestKit
