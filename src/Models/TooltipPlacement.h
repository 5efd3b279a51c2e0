#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Size and position of the instant tooltip pill. The pill's window carries a transparent 10-point
// margin on every side for its shadow; rectangles are in y-down screen coordinates.
enum class StudioTooltipEdge { top, bottom };

namespace TooltipPlacement {

inline constexpr double shadowMargin = 10;
inline constexpr double pillHeight = 26;
inline constexpr double anchorGap = 6;
inline constexpr double screenInset = 8;

// Window size for a title (and optional shortcut) of the given measured widths.
QSizeF windowSize(double titleWidth, double shortcutWidth, bool hasShortcut);

// Top-left of the window: centred on the anchor, on the preferred edge unless that leaves the
// visible area, then kept inside it (inset 8). Rounded half away from zero.
QPointF windowOrigin(const QRectF& anchor, QSizeF windowSize, StudioTooltipEdge edge, const QRectF& visibleArea);

// Used when the anchor's window has no screen and there is no primary screen either.
QRectF fallbackArea();

}  // namespace TooltipPlacement
