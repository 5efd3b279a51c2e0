/*
 * Draws magnifiers in two stages: links() works out which annotations serve as sources, then
 * drawLinkLines() and draw() use that result to choose between a connecting line, a plain outline
 * and an enlarged picture. Links holds pointers into the `all` vector, so that vector must not
 * change or go away while the Links are in use. Sources and linked magnifiers are shifted by the
 * same `offset`, and the shifted centres must be pixel positions in the snapshot, since sampling
 * uses them directly.
 */
#include "Engine/MagnifierRenderer.h"

#include "Engine/Editor/AnnotationPaths.h"
#include "Engine/DropShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace MagnifierRenderer {
namespace {

using AnnotationKinds::Magnifier;

// Null when the item names no source or links() recorded no magnifier under that id.
// drawLinkLines() then skips the item, and draw() samples around the item's own centre.
const Magnifier* linkedSource(const AnnotationItem& item, const Links& links) {
    return item.magnifierSourceID ? links.sourceMagnifiers.value(*item.magnifierSourceID, nullptr) : nullptr;
}

void strokeFrame(QPainter& painter, QPointF center, const Magnifier& magnifier) {
    painter.strokePath(AnnotationPaths::magnifierFrame(center, magnifier.radius, magnifier.isRoundedRect),
                       QPen(magnifier.borderColor.toQColor(), std::max(magnifier.borderWidth, 1.5), Qt::SolidLine,
                            Qt::FlatCap, Qt::MiterJoin));
}

// Inside the rounded square of side 2r and corner 0.28·r centred on the origin.
bool insideRoundedSquare(QPointF p, double r) {
    const double x = std::abs(p.x());
    const double y = std::abs(p.y());
    if (x > r || y > r) return false;
    const double corner = 0.28 * r;
    const double inner = r - corner;
    // Past `inner` on both axes the point is in a corner, where the distance to the arc's centre
    // decides. With r = 100, inner is 72: (90, 90) lies 25.5 from (72, 72), within the corner's
    // 28.
    if (x <= inner || y <= inner) return true;
    return std::hypot(x - inner, y - inner) <= corner;
}

}  // namespace

Links links(const std::vector<const AnnotationItem*>& visible, const std::vector<AnnotationItem>& all) {
    Links result;
    for (const AnnotationItem* item : visible) {
        if (item->magnifierSourceID) result.sources.insert(*item->magnifierSourceID);
    }
    if (result.sources.isEmpty()) return result;
    // Searches every annotation, so a hidden source still resolves. An id that is no magnifier
    // stays in `sources` without an entry in `sourceMagnifiers`.
    for (const AnnotationItem& item : all) {
        if (!result.sources.contains(item.id)) continue;
        if (const auto* magnifier = std::get_if<Magnifier>(&item.kind))
            result.sourceMagnifiers.insert(item.id, magnifier);
    }
    return result;
}

double edgeDistance(double radius, QPointF direction, bool isRoundedRect) {
    if (!isRoundedRect) return radius;
    // Bisects between a point inside and a point outside: the edge is nearest at the middle of a
    // side (radius) and always short of the square's full diagonal, √2 ≈ 1.4142 times the radius.
    // Twelve halvings leave an error of about 0.0001 of the radius.
    double lo = radius;
    double hi = 1.415 * radius;
    for (int step = 0; step < 12; ++step) {
        const double mid = (lo + hi) / 2;
        if (insideRoundedSquare(mid * direction, radius)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void drawLinkLines(QPainter& painter, const std::vector<const AnnotationItem*>& visible, const Links& links,
                   QPointF offset) {
    for (const AnnotationItem* item : visible) {
        const auto* target = std::get_if<Magnifier>(&item->kind);
        const Magnifier* source = target ? linkedSource(*item, links) : nullptr;
        if (!source) continue;
        const QPointF from = source->center + offset;
        const QPointF to = target->center + offset;
        const double d = std::hypot(to.x() - from.x(), to.y() - from.y());
        // Written as a negation so that a NaN distance is dropped too; zero would break the
        // division below.
        if (!(d > 0)) continue;
        const QPointF u = (to - from) / d;
        const double ds = edgeDistance(source->radius, u, source->isRoundedRect);
        const double dt = edgeDistance(target->radius, u, target->isRoundedRect);
        if (!(d > ds + dt)) continue;
        painter.save();
        painter.setPen(QPen(target->borderColor.toQColor(), std::max(0.5 * target->borderWidth, 1.0), Qt::SolidLine,
                            Qt::FlatCap, Qt::MiterJoin));
        painter.drawLine(from + ds * u, to - dt * u);
        painter.restore();
    }
}

void draw(QPainter& painter, const AnnotationItem& item, const Links& links, QPointF offset, const QImage& snapshot) {
    const auto* magnifier = std::get_if<Magnifier>(&item.kind);
    if (!magnifier) return;
    const QPointF center = magnifier->center + offset;
    // Tested before the snapshot, so a source keeps its outline when there is no picture. An item
    // that is a source and also names one is outlined, not enlarged.
    if (links.sources.contains(item.id)) {
        painter.save();
        strokeFrame(painter, center, *magnifier);
        painter.restore();
        return;
    }
    if (snapshot.isNull()) return;
    const Magnifier* source = linkedSource(item, links);
    drawMagnifier(painter, snapshot, center, source ? source->center + offset : center, magnifier->radius,
                  magnifier->zoom, magnifier->isRoundedRect, magnifier->borderColor, magnifier->borderWidth,
                  magnifier->hasShadow);
}

void drawMagnifier(QPainter& painter, const QImage& snapshot, QPointF center, QPointF sampleCenter, double radius,
                   double zoom, bool isRoundedRect, const RGBAColor& borderColor, double borderWidth, bool hasShadow) {
    const QPainterPath frame = AnnotationPaths::magnifierFrame(center, radius, isRoundedRect);
    painter.save();
    if (hasShadow) {
        DropShadow::paint(painter, frame, {QPointF(0, 4), 16, 0.45});
        painter.fillPath(frame, Qt::black);
    }
    // A NaN zoom counts as 1.
    const double z = zoom > 1 ? zoom : 1;
    // The sampled square fills the frame once enlarged: radius 60 at zoom 3 gives half = 20, so 40
    // pixels become 120.
    const double half = radius / z;
    const QRectF sample(sampleCenter.x() - half, sampleCenter.y() - half, 2 * half, 2 * half);
    const QRectF crop = sample.intersected(QRectF(0, 0, snapshot.width(), snapshot.height()));

    // A second save limits the clip to the picture; otherwise the border stroked afterwards would
    // lose its outer half.
    painter.save();
    painter.setClipPath(frame, Qt::IntersectClip);
    painter.fillRect(frame.boundingRect(), RGBAColor{0.12, 0.13, 0.15, 1}.toQColor());
    if (crop.width() >= 1 && crop.height() >= 1) {
        // Crisp pixels from 3× on; the enlarged crop keeps its place when the picture's edge cuts it.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, z < 3);
        const QRectF frameSquare(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
        // With z = 3, a sample starting at −5 is cropped to 0, so the target starts 15 pixels
        // inside the frame and the backing shows in the gap.
        const QRectF target(frameSquare.left() + z * (crop.left() - sample.left()),
                            frameSquare.top() + z * (crop.top() - sample.top()), z * crop.width(), z * crop.height());
        painter.drawImage(target, snapshot, crop);
    }
    painter.restore();
    painter.strokePath(
        frame, QPen(borderColor.toQColor(), std::max(borderWidth, 1.5), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.restore();
}

}  // namespace MagnifierRenderer
