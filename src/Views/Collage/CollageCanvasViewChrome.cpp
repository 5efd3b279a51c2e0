// The decorations over the collage preview: empty-cell numbers, selection and drop outlines, the
// divider, junction and overlay-rim highlights. Fixed colours, the same in light and dark.
#include "Views/Collage/CollageCanvasView.h"

#include "Engine/Editor/AnnotationFonts.h"
#include "Models/Collage/CollageGeometry.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Common/StudioShadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <QSet>

#include <cmath>

namespace {

using namespace CollageCanvasHitTesting;

// Colour roles: blue marks the selection and dividers, orange the swap source, junctions and
// overlay rims, cyan the drop target.
const QColor blue = QColor::fromRgbF(0.25f, 0.56f, 1.0f);
const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.08f);
const QColor cyan = QColor::fromRgbF(0.16f, 0.85f, 0.96f);
const QColor badgeFill = QColor::fromRgbF(0.08f, 0.09f, 0.11f, 0.78f);

QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }

// Area centroid by the shoelace sum. area holds twice the signed area, hence the division by 3 *
// area, and the sign cancels for either winding. The square (0,0), (2,0), (2,2), (0,2) gives area
// 8 and sum (24, 24), so (1, 1). A nearly flat outline falls back to the mean of its corners.
QPointF polygonCentroid(const QList<QPointF>& points) {
    if (points.size() < 3) return points.isEmpty() ? QPointF() : points.first();
    double area = 0;
    QPointF sum;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[(i + 1) % points.size()];
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        sum += (a + b) * cross;
    }
    if (std::abs(area) > 0.001) return sum / (3 * area);
    QPointF mean;
    for (const QPointF& p : points) mean += p;
    return mean / double(points.size());
}

// Draws a pill sized to its text around center. availableMinDim is the cell's shorter side, and
// below 30 points it picks the smaller font and tighter padding.
void drawCellBadge(QPainter& painter, const QString& text, QPointF center, double availableMinDim) {
    const bool small = availableMinDim < 30;
    const QFont font = AnnotationFonts::font(AnnotationTypeface::menloBold, small ? 11 : 13, *painter.device());
    const QFontMetricsF metrics(font, painter.device());
    const double w = metrics.horizontalAdvance(text);
    const double a = metrics.ascent();
    const double d = metrics.descent();
    const double width = std::round(small ? w + 10 : w + 15);
    const double height = std::round(small ? a + d + 5 : a + d + 7);
    const QRectF frame(std::round(center.x() - width / 2), std::round(center.y() - height / 2), width, height);
    QPainterPath pill;
    pill.addRoundedRect(frame, height / 2, height / 2);
    painter.save();
    painter.fillPath(pill, badgeFill);
    painter.strokePath(pill, QPen(white(0.24), 1));
    painter.setFont(font);
    painter.setPen(white(0.92));
    // drawText takes the baseline, so the text is lowered by half of ascent less descent. With 12
    // and 3 the baseline sits 4.5 below the centre, and the text reaches 7.5 both ways.
    painter.drawText(QPointF(frame.center().x() - w / 2, frame.center().y() + (a - d) / 2), text);
    painter.restore();
}

// Polygon cells come first and try to keep their badges clear of the overlays; overlay cells
// follow with the badge at their own centre. Cells that hold content, or are under 16 points
// across, get none.
void drawEmptyCellBadges(QPainter& painter, const CollageViewModel& vm, const CanvasMetrics& m) {
    const CollageLayoutGraph& layout = vm.activeLayout();
    QList<QPainterPath> zones;
    for (const CollageOverlayRegion& o : layout.overlays) {
        zones.append(CollageGeometry::overlayShapePath(o.shape, CollageLayoutGraph::overlayRect(o, m.inner),
                                                       m.cornerRadius, m.spacing + 8));
    }
    const QString prefix = QStringLiteral("#");
    for (const CollagePolygonRegion& p : layout.polygons) {
        if (vm.cells().contains(p.cellIndex)) continue;
        const QList<QPointF> inset =
            CollageGeometry::insetPolygon(layout.polygonPoints(p, m.inner), m.inner, m.spacing);
        const QPainterPath path = CollageGeometry::roundedPolygonPath(inset, m.cornerRadius);
        const QRectF box = path.boundingRect();
        if (box.isNull() || box.width() < 16 || box.height() < 16) continue;
        QPointF c = polygonCentroid(inset);
        if (!path.contains(c)) c = box.center();
        for (const QPainterPath& zone : zones) {
            if (!zone.contains(c)) continue;
            // A badge whose centre falls on an overlay moves towards the top left corner. A 200 by
            // 100 box at the origin gives (24, 18); if it is only 30 wide, the right-hand limit
            // makes x 12. The point is taken only if it lies inside the cell's own outline.
            const QPointF q(std::min(box.left() + 24, box.right() - 18), std::min(box.top() + 18, box.bottom() - 14));
            if (path.contains(q)) c = q;
            break;
        }
        drawCellBadge(painter, prefix + QString::number(p.cellIndex + 1), c, std::min(box.width(), box.height()));
    }
    for (const CollageOverlayRegion& o : layout.overlays) {
        if (vm.cells().contains(o.cellIndex)) continue;
        const QRectF square = CollageLayoutGraph::overlayRect(o, m.inner);
        if (square.width() < 16) continue;
        drawCellBadge(painter, prefix + QString::number(o.cellIndex + 1), square.center(), square.width());
    }
}

}  // namespace

// vm_ must be set; paintEvent checks it before calling. detachHeld changes only how much of a
// divider lights up. Later steps paint over earlier ones, from the badges at the bottom to the
// overlay rim on top.
void CollageCanvasView::drawChrome(QPainter& painter, bool detachHeld) const {
    const CollageViewModel& vm = *vm_;
    const CanvasMetrics m = metrics();
    const CollageLayoutGraph& layout = vm.activeLayout();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawEmptyCellBadges(painter, vm, m);

    const std::optional<int> swap = swapSource ? swapSource() : std::nullopt;
    if (const std::optional<int> selected = vm.selectedCellIndex()) {
        const QPainterPath outline = cellOutline(layout, m, *selected);
        // selected holds a value here, so an empty swap never compares equal and the outline stays
        // blue outside swap mode.
        if (!outline.isEmpty()) painter.strokePath(outline, QPen(swap == selected ? orange : blue, 2.6));
    }
    if (const std::optional<int> drop = dropTargetCell()) {
        const QPainterPath outline = cellOutline(layout, m, *drop);
        if (!outline.isEmpty()) {
            QColor fill = cyan;
            fill.setAlphaF(0.18f);
            painter.fillPath(outline, fill);
            painter.strokePath(outline, QPen(cyan, 2.8));
        }
    }

    const auto& drag = dragMode();
    const auto& hover = hoverTarget();
    // Divider highlight: the dragged or hovered piece, widened to its whole line unless detached.
    QSet<QString> ids;
    // A running drag outranks the hover target, so the highlight stays on the dragged piece when
    // the pointer strays. The id puts the smaller vertex first, as the comparison with e.id below
    // needs: ends 7 and 3 give 3_7.
    if (drag) {
        if (const auto* edge = std::get_if<CollageCanvasView::EdgeDrag>(&*drag)) {
            ids.insert(QString::number(std::min(edge->vA, edge->vB)) + u'_' +
                       QString::number(std::max(edge->vA, edge->vB)));
        }
    } else if (hover) {
        if (const auto* edge = std::get_if<EdgeTarget>(&*hover)) ids.insert(edge->id);
    }
    if (!ids.isEmpty()) {
        const QList<CollageDraggableEdge> all = layout.draggableEdges(m.inner);
        QList<CollageDraggableEdge> lit;
        for (const CollageDraggableEdge& e : all) {
            if (ids.contains(e.id)) lit.append(e);
        }
        if (!detachHeld && !lit.isEmpty()) {
            // This has to be a copy: lit.clear() below would leave a reference to its first
            // element dangling.
            const CollageDraggableEdge first = lit.first();
            // A divider in a column or row group lights all pieces of that group with the same
            // orientation; one without a group stays alone.
            if (first.orientation == CollageEdgeOrientation::vertical && first.colGroup) {
                lit.clear();
                for (const CollageDraggableEdge& e : all) {
                    if (e.orientation == CollageEdgeOrientation::vertical && e.colGroup == first.colGroup)
                        lit.append(e);
                }
            } else if (first.orientation == CollageEdgeOrientation::horizontal && first.rowGroup) {
                lit.clear();
                for (const CollageDraggableEdge& e : all) {
                    if (e.orientation == CollageEdgeOrientation::horizontal && e.rowGroup == first.rowGroup)
                        lit.append(e);
                }
            }
        }
        QPainterPath lines;
        QPainterPath grips;
        for (const CollageDraggableEdge& e : lit) {
            lines.moveTo(e.pA);
            lines.lineTo(e.pB);
            const QPointF d = e.pB - e.pA;
            const double length = std::hypot(d.x(), d.y());
            // Short pieces get no grip, which also keeps a zero length out of the division. A
            // length of 50 reaches 10 points either side of the middle, and from 70 on the reach
            // stays at 14.
            if (length > 24) {
                const double g = std::min(0.2 * length, 14.0);
                const QPointF u = d / length;
                const QPointF mid = (e.pA + e.pB) / 2;
                grips.moveTo(mid - g * u);
                grips.lineTo(mid + g * u);
            }
        }
        const QPen linePen(blue, 3.2, Qt::SolidLine, Qt::RoundCap);
        const QPen gripPen(white(0.95), 4.5, Qt::SolidLine, Qt::RoundCap);
        // A bare line encloses no area, so the shadow is cast from its stroked outline, made with
        // the same pen to match its width.
        StudioShadow::paint(painter, this, QPainterPathStroker(linePen).createStroke(lines), 5, 0.5, {});
        painter.strokePath(lines, linePen);
        painter.strokePath(grips, gripPen);
    }

    // Junction handle.
    std::optional<int> vertexID;
    if (drag) {
        if (const auto* v = std::get_if<CollageCanvasView::VertexDrag>(&*drag)) vertexID = v->id;
    } else if (hover) {
        if (const auto* v = std::get_if<VertexTarget>(&*hover)) vertexID = v->id;
    }
    if (vertexID) {
        // The lookup can come back empty, and then no handle is drawn. Positions are fractions of
        // the inner area: 0.5 with left 10 and width 400 lands at 210.
        if (const auto v = layout.vertex(*vertexID)) {
            const QPointF c(m.inner.left() + v->x * m.inner.width(), m.inner.top() + v->y * m.inner.height());
            QPainterPath handle;
            handle.addEllipse(QRectF(c - QPointF(6.5, 6.5), QSizeF(13, 13)));
            StudioShadow::paint(painter, this, handle, 6, 0.55, {});
            painter.fillPath(handle, orange);
            painter.strokePath(handle, QPen(Qt::white, 2.2));
        }
    }

    // Overlay rim.
    std::optional<int> overlayCell;
    if (drag) {
        if (const auto* o = std::get_if<CollageCanvasView::OverlayRadiusDrag>(&*drag)) overlayCell = o->cellIndex;
    } else if (hover) {
        if (const auto* o = std::get_if<OverlayBorderTarget>(&*hover)) overlayCell = o->cellIndex;
    }
    if (overlayCell) {
        for (const CollageOverlayRegion& o : layout.overlays) {
            if (o.cellIndex != *overlayCell) continue;
            const QPainterPath rim = CollageGeometry::overlayShapePath(
                o.shape, CollageLayoutGraph::overlayRect(o, m.inner), m.cornerRadius, 1.5);
            // The pattern is six points on and four off, which is 2 and 1.33 widths of this pen; a
            // new width needs new divisors.
            QPen dashed(orange, 3);
            dashed.setDashPattern({6.0 / 3, 4.0 / 3});  // Qt dash lengths are in pen widths
            painter.strokePath(rim, dashed);
            break;
        }
    }
    painter.restore();
}
