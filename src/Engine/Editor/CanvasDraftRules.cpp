/*
 * Sizes a draft from its drag and decides, by the item's kind, whether a finished one is kept.
 */
#include "Engine/Editor/CanvasDraftRules.h"

#include "Models/Overloaded.h"
#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace CanvasDraftRules {
namespace {

// Both sides must reach 4, so 100 × 3 fails; standardising first keeps negative extents from
// failing on sign.
bool atLeast4x4(const QRectF& rect) {
    const QRectF r = RectMath::standardized(rect);
    return r.width() >= 4 && r.height() >= 4;
}

bool atLeast4Apart(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()) >= 4; }

}  // namespace

QRectF spannedRect(QPointF start, QPointF pointer, bool square) {
    double dx = pointer.x() - start.x();
    double dy = pointer.y() - start.y();
    if (square) {
        const double side = std::max(std::abs(dx), std::abs(dy));
        // From (10, 10) to (4, 13), extents -6 and 3 become -6 and 6. A level drag has dy 0, taken
        // as positive, so its square grows downward.
        dx = std::copysign(side, dx);
        dy = std::copysign(side, dy);
    }
    return RectMath::standardized(QRectF(start.x(), start.y(), dx, dy));
}

// The floor of 8 governs small radii: 4 gives only 4.6, while 20 needs more than 23.
bool counterFollowsPointer(double distance, double radius) { return distance > std::max(1.15 * radius, 8.0); }

double draggedMagnifierRadius(double distance, double defaultRadius) {
    // The default is returned unclamped; a drag of 10 already gives 32.
    return distance < 10 ? defaultRadius : std::clamp(distance, 32.0, 420.0);
}

bool isValidCommittedDraft(const AnnotationItem& item) {
    using namespace AnnotationKinds;
    // Kinds without their own case fall to the generic lambda and are kept at any size.
    return std::visit(Overloaded{
                          [](const Shape& k) { return atLeast4x4(k.rect); },
                          [](const BlurErase& k) { return atLeast4x4(k.rect); },
                          [](const Spotlight& k) { return atLeast4x4(k.rect); },
                          [](const Freehand& k) { return k.points.size() > 1; },
                          [](const Highlighter& k) { return k.points.size() > 1; },
                          [](const ArrowLine& k) { return atLeast4Apart(k.start, k.end); },
                          [](const Ruler& k) { return atLeast4Apart(k.start, k.end); },
                          [](const auto&) { return true; },
                      },
                      item.kind);
}

}  // namespace CanvasDraftRules
