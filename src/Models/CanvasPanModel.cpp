/*
 * Holds one pan offset and keeps it inside limits computed from the geometry passed with each
 * call. Drags arrive through applyDelta, zooming through displaySizeChanged and resizing through
 * viewportChanged; effectiveOffset clamps for reading without storing. The indicator functions
 * turn the same offset and limits into thumb rectangles.
 */
#include "Models/CanvasPanModel.h"

#include "Models/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

QSizeF CanvasPanModel::limit(const Geometry& g) {
    return CanvasGeometry::maxPanOffset(g.displaySize, g.viewportSize, g.edgePadding);
}

bool CanvasPanModel::canPan(const Geometry& g) {
    if (g.isFitToWindow) return false;
    const QSizeF l = limit(g);
    return l.width() > 0.5 || l.height() > 0.5;
}

QPointF CanvasPanModel::effectiveOffset(const Geometry& g) const {
    if (g.isFitToWindow) return {};
    return CanvasGeometry::clampedPanOffset(panOffset, g.displaySize, g.viewportSize, g.edgePadding);
}

bool CanvasPanModel::applyDelta(double dx, double dy, const Geometry& g) {
    if (!canPan(g)) return false;
    const QPointF next =
        CanvasGeometry::clampedPanOffset(panOffset + QPointF(dx, dy), g.displaySize, g.viewportSize, g.edgePadding);
    // Compared after clamping, so pushing on against an edge changes nothing and returns false.
    if (std::abs(next.x() - panOffset.x()) <= 0.05 && std::abs(next.y() - panOffset.y()) <= 0.05) return false;
    panOffset = next;
    return true;
}

void CanvasPanModel::displaySizeChanged(QSizeF oldSize, const Geometry& g) {
    if (g.isFitToWindow) {
        panOffset = {};
    } else {
        // The stored size is preferred because panOffset was last fitted to it; oldSize serves
        // until a usable size has been stored.
        const QSizeF reference = lastDisplaySize.width() > 1 ? lastDisplaySize : oldSize;
        QPointF scaled = panOffset;
        if (reference.width() > 1 && reference.height() > 1) {
            // Going from 300 to 600 points wide turns an offset of 30 into 60, before the new
            // limits apply.
            scaled = QPointF(panOffset.x() * g.displaySize.width() / reference.width(),
                             panOffset.y() * g.displaySize.height() / reference.height());
        }
        panOffset = CanvasGeometry::clampedPanOffset(scaled, g.displaySize, g.viewportSize, g.edgePadding);
    }
    // Stored in fit mode too, so the next zoom scales from the size last seen.
    lastDisplaySize = g.displaySize;
}

void CanvasPanModel::viewportChanged(const Geometry& g) {
    panOffset = CanvasGeometry::clampedPanOffset(panOffset, g.displaySize, g.viewportSize, g.edgePadding);
}

namespace PanIndicatorGeometry {

namespace {

// One axis: returns (start offset along the track from the viewport edge, thumb length).
std::optional<std::pair<double, double>> thumb(double viewport, double display, double pan, double limit,
                                               double otherLimit, double edgePadding) {
    // The negated comparisons turn away NaN as well as small values.
    if (!(limit > 0.5) || !(viewport > 80)) return std::nullopt;
    // The gap is left only when the other axis pans too, so the two indicators do not meet in the
    // corner.
    const double track = viewport - 2 * inset - (otherLimit > 0.5 ? gap : 0);
    const double denominator = display + 2 * edgePadding;
    double length = track;
    if (denominator >= 1) {
        // Viewport 400, display 760 and padding 20 give 400 / 800 = 0.5, so a track of 388 gets a
        // thumb of 194.
        const double fraction = viewport / denominator;
        if (fraction < 1) length = track * fraction;
    }
    length = std::max(length, minimumThumb);
    // A pan of +limit has moved the content fully right or down and shows its start, hence
    // position 0; -limit gives 1.
    const double position = std::clamp((limit - pan) / (2 * limit), 0.0, 1.0);
    return std::pair{inset + std::max(track - length, 0.0) * position, length};
}

}  // namespace

double horizontalTrack(QSizeF viewport, QSizeF limit) {
    return viewport.width() - 2 * inset - (limit.height() > 0.5 ? gap : 0);
}

std::optional<QRectF> horizontalThumb(QSizeF viewport, QSizeF display, QPointF pan, QSizeF limit, double edgePadding) {
    const auto t = thumb(viewport.width(), display.width(), pan.x(), limit.width(), limit.height(), edgePadding);
    if (!t) return std::nullopt;
    return QRectF(t->first, viewport.height() - inset - thickness, t->second, thickness);
}

std::optional<QRectF> verticalThumb(QSizeF viewport, QSizeF display, QPointF pan, QSizeF limit, double edgePadding) {
    const auto t = thumb(viewport.height(), display.height(), pan.y(), limit.height(), limit.width(), edgePadding);
    if (!t) return std::nullopt;
    return QRectF(viewport.width() - inset - thickness, t->first, thickness, t->second);
}

}  // namespace PanIndicatorGeometry
