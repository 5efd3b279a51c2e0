/*
 * Sizes the tooltip window and finds its top-left corner. windowSize adds the shadow margin, and
 * windowOrigin takes it off again to place the visible pill, so it expects a size that includes
 * the margin.
 */
#include "Models/TooltipPlacement.h"

#include <algorithm>
#include <cmath>

namespace TooltipPlacement {

QSizeF windowSize(double titleWidth, double shortcutWidth, bool hasShortcut) {
    double width = std::ceil(titleWidth) + 18;
    if (hasShortcut) width += std::ceil(shortcutWidth) + 7 + 10;
    return {width + 2 * shadowMargin, pillHeight + 2 * shadowMargin};
}

QPointF windowOrigin(const QRectF& anchor, QSizeF size, StudioTooltipEdge edge, const QRectF& visibleArea) {
    const QRectF area = visibleArea.adjusted(screenInset, screenInset, -screenInset, -screenInset);
    const double w = size.width() - 2 * shadowMargin;
    const double h = size.height() - 2 * shadowMargin;
    double x = anchor.center().x() - w / 2;
    // The left limit is applied last, so a pill wider than the area overflows on the right and
    // keeps its start visible.
    x = std::max(area.left(), std::min(x, area.right() - w));
    double y = 0;
    if (edge == StudioTooltipEdge::bottom) {
        y = anchor.bottom() + anchorGap;
        if (y + h > area.bottom()) y = anchor.top() - anchorGap - h;
    } else {
        y = anchor.top() - anchorGap - h;
        if (y < area.top()) y = anchor.bottom() + anchorGap;
    }
    // Catches the case where the opposite edge has no room either; the pill may then cover the
    // anchor.
    y = std::max(area.top(), std::min(y, area.bottom() - h));
    return {std::round(x - shadowMargin), std::round(y - shadowMargin)};
}

QRectF fallbackArea() { return {0, 0, 1440, 900}; }

}  // namespace TooltipPlacement
