// The hover highlight: a blue outline whose widths stay constant on screen at any zoom.
#include "Engine/Editor/AnnotationCompositor.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/Editor/AnnotationPaths.h"
#include "Engine/DropShadow.h"
#include "Engine/Editor/VorlixShapePaths.h"
#include "Models/Overloaded.h"
#include "Models/RectMath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AnnotationCompositor {
namespace {

using namespace AnnotationKinds;

QColor highlight(double alpha) { return RGBAColor{0.24, 0.56, 1, alpha}.toQColor(); }

// Fills and strokes that, once the glow is on, each cast a blue glow (offset 0, blur 4.5 device
// pixels) the way a context shadow would: its alpha follows what is drawn.
class HighlightPainter {
public:
    explicit HighlightPainter(QPainter& painter) : painter_(painter) {}

    // There is no way back, so soft halos and tints that should cast no glow have to be drawn
    // before this call.
    void startGlow() { glowing_ = true; }

    void fill(const QPainterPath& path, const QColor& color) {
        glow(path, color);
        painter_.fillPath(path, color);
    }
    // The glow needs a filled shape, so the stroke is first turned into its outline with the same
    // pen that paints it. Testing glowing_ here as well saves that work while the glow is off.
    void stroke(const QPainterPath& path, const QColor& color, double width) {
        const QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (glowing_) glow(QPainterPathStroker(pen).createStroke(path), color);
        painter_.strokePath(path, pen);
    }

private:
    // Runs before the shape is painted, so the glow stays underneath. The shape's alpha sets the
    // strength: a fill at 0.45 glows less than an edge at 0.98.
    void glow(const QPainterPath& shape, const QColor& color) {
        if (glowing_) DropShadow::paint(painter_, shape, {QPointF(0, 0), 4.5, color.alphaF(), highlight(0.55)});
    }

    QPainter& painter_;
    bool glowing_ = false;
};

}  // namespace

// Most kinds follow one pattern: a wide soft halo or faint tint, then startGlow, then a strong
// contour. Conditions and helpers mirror those of the drawing pass, so the highlight lies on what
// is actually visible. The visitor has no catch-all, so a new kind does not compile until it has a
// case.
void drawHoverHighlight(QPainter& painter, const AnnotationItem& item, const CanvasLayout& layout, double viewScale) {
    const QPointF offset = layout.imageRect.topLeft();
    // One screen point in image pixels, never more than 4 (NaN counts as the floor).
    const double px = 1 / (viewScale > 0.25 ? viewScale : 0.25);
    // Standard contour width: 1.1 image pixels at zoom 2, which is 2.2 on screen. It is not const
    // because the shape case may widen it.
    double k = 2.2 * px;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    HighlightPainter hl(painter);
    std::visit(
        Overloaded{
            [&](const ArrowLine& arrow) {
        // Arrows too short to be drawn get no highlight. The return leaves only the lambda, so the
        // restore at the end still runs.
        if (!(std::hypot(arrow.end.x() - arrow.start.x(), arrow.end.y() - arrow.start.y()) > 1)) return;
        if (AnnotationPaths::wantsTaperedForm(arrow)) {
            if (const std::optional<QPainterPath> path = AnnotationPaths::taperedArrow(arrow, offset)) {
                hl.startGlow();
                hl.fill(*path, highlight(0.45));
                hl.stroke(*path, highlight(0.98), 2 * px);
                return;
            }
        }
        const AnnotationPaths::StrokedArrow stroked = AnnotationPaths::strokedArrow(arrow, offset);
        // The halo reaches 1.8 screen pixels past the arrow on both sides; an arrow of width 4 at
        // zoom 1 gets 7.6. It precedes startGlow and so casts none.
        hl.stroke(stroked.curve, highlight(0.34), 3.6 * px + std::max(arrow.strokeWidth, 1.0));
        hl.startGlow();
        // Follows the arrow's own width, but never less than 2.4 screen pixels, so hairline arrows
        // remain visible when zoomed out. The line is solid even if the arrow is dashed.
        hl.stroke(stroked.curve, highlight(0.98), std::max(arrow.strokeWidth, 2.4 * px));
        for (const QPolygonF& head : stroked.heads) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addPolygon(head);
            // The head is stroked as well as filled, and only a closed path gets its last edge
            // stroked.
            path.closeSubpath();
            hl.fill(path, highlight(0.98));
            hl.stroke(path, highlight(0.98), 1.5 * px);
        }
            },
            [&](const Shape& shape) {
        const QPainterPath path = AnnotationPaths::shape(shape, offset);
        // A filled shape is tinted as a whole. One with hardly any fill gets a halo along its
        // border instead, since a tint would suggest an interior that is not there.
        if (shape.fillColor.alpha > 0.05) {
            hl.fill(path, highlight(0.12));
        } else {
            hl.stroke(path, highlight(0.34), 3.6 * px + std::max(shape.strokeWidth, 1.0));
            // The contour grows to cover most of a thick border: for width 10 at zoom 1 it becomes
            // 9 instead of 2.2.
            k = std::max(k, 0.9 * shape.strokeWidth);
        }
        hl.startGlow();
        hl.stroke(path, highlight(0.98), k);
        },
        [&](const Text& text) {
        const MeasuredTextBox box = AnnotationGeometry::textBox(text);
        const QRectF rect = box.boxRect.translated(offset);
        QPainterPath path;
        // Same test as in drawText: with a bubble the highlight follows it including its tip,
        // otherwise a rounded box around the text stands in.
        if (text.showBackground && text.backgroundColor.alpha > 0.01) {
            const std::optional<QPointF> tip =
                text.pointerTip ? std::optional(*text.pointerTip + offset) : std::nullopt;
            path = VorlixShapePaths::speechBubblePath(rect, box.cornerRadius, tip);
        } else {
            // The box sits 2 screen pixels outside the text. Its corners are limited to half the
            // shorter side, so a very small box does not get a radius it cannot hold.
            const QRectF grown = RectMath::outset(rect, 2 * px);
            path =
                VorlixShapePaths::roundedRectPath(grown, std::min(std::min(grown.width(), grown.height()) / 2, 5 * px));
        }
        hl.fill(path, highlight(0.12));
        hl.startGlow();
        hl.stroke(path, highlight(0.98), k);
        },
        [&](const Counter& counter) {
        const std::optional<QPointF> tip = counter.tailTip ? std::optional(*counter.tailTip + offset) : std::nullopt;
        // One screen pixel is added to the radius, so the contour runs slightly outside the badge;
        // the tip stays where it is.
        const QPainterPath path =
            VorlixShapePaths::counterTeardropPath(counter.center + offset, counter.radius + px, counter.shape, tip);
        hl.fill(path, highlight(0.12));
        hl.startGlow();
        hl.stroke(path, highlight(0.98), k);
    },
        [&](const Freehand& stroke) {
        if (stroke.points.size() < 2) return;
        const QPainterPath path = AnnotationPaths::smoothedStroke(stroke.points, offset);
        hl.stroke(path, highlight(0.34), 3.6 * px + std::max(stroke.strokeWidth, 1.0));
        hl.startGlow();
        hl.stroke(path, highlight(0.98), std::max(stroke.strokeWidth, k));
        },
        [&](const Highlighter& stroke) {
        if (stroke.points.size() < 2) return;
        const QPainterPath path = AnnotationPaths::polyline(stroke.points, offset);
        // Uses the same minimum width of 4 as drawHighlighter, so the halo reaches 1 screen pixel
        // past the visible stroke. The strong line that follows is thin and runs along the middle.
        hl.stroke(path, highlight(0.28), 2 * px + std::max(stroke.strokeWidth, 4.0));
        hl.startGlow();
        hl.stroke(path, highlight(0.98), k);
        },
        [&](const BlurErase& effect) {
        QPainterPath path;
        path.addRect(RectMath::standardized(effect.rect).translated(offset));
        hl.fill(path, highlight(0.12));
        hl.startGlow();
        hl.stroke(path, highlight(0.98), 2 * px);
        },
        [&](const Magnifier& magnifier) {
        // Radius, half the border and one screen pixel: 80, 1.5 and 1 give 82.5 for a border of 3
        // at zoom 1.
        const double r = magnifier.radius + std::max(magnifier.borderWidth, 1.5) / 2 + px;
        hl.startGlow();
        hl.stroke(AnnotationPaths::magnifierFrame(magnifier.center + offset, r, magnifier.isRoundedRect),
                  highlight(0.98), k);
        },
        [&](const Spotlight& spotlight) {
        // Contour only, so the lit area keeps its colours while hovered.
        hl.startGlow();
        hl.stroke(AnnotationPaths::spotlight(spotlight, offset), highlight(0.98), k);
        },
        [&](const Ruler& ruler) {
        if (!(std::hypot(ruler.end.x() - ruler.start.x(), ruler.end.y() - ruler.start.y()) > 1)) return;
        const QPainterPath path = AnnotationPaths::ruler(ruler.start, ruler.end, offset);
        hl.stroke(path, highlight(0.34), 4.8 * px);
        hl.startGlow();
        hl.stroke(path, highlight(0.98), k);
        },
        }, item.kind);
    painter.restore();
}

}  // namespace AnnotationCompositor
