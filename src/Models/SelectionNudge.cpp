/*
 * Turns a key press into a changed selection in stages: forKey picks the direction and what moves,
 * stepPixels the distance, and apply carries both out. The clamping is done in pixels by
 * applyPixels, with apply scaling a normalised rectangle there and back.
 */
#include "Models/SelectionNudge.h"

#include "Models/Capture/CaptureSelectionGeometry.h"

#include <algorithm>
#include <cmath>

namespace SelectionNudges {

std::optional<SelectionNudge> forKey(std::uint32_t keyCode, bool controlHeld) {
    namespace K = ShortcutKeyCodes;
    using enum BrowseSelectionAdjustMode;
    const BrowseSelectionAdjustMode resize = controlHeld ? resizeTopLeft : resizeBottomRight;
    switch (keyCode) {
    case K::a: return SelectionNudge{-1, 0, resize};
    case K::d: return SelectionNudge{1, 0, resize};
    case K::w: return SelectionNudge{0, -1, resize};
    case K::s: return SelectionNudge{0, 1, resize};
    default: break;
    }
    // Past the resizing keys Control has no meaning, so the press is left unclaimed.
    if (controlHeld) return std::nullopt;
    switch (keyCode) {
    case K::left:
    case K::h: return SelectionNudge{-1, 0, translate};
    case K::right:
    case K::l: return SelectionNudge{1, 0, translate};
    case K::up:
    case K::k: return SelectionNudge{0, -1, translate};
    case K::down:
    case K::j: return SelectionNudge{0, 1, translate};
    default: return std::nullopt;
    }
}

int stepPixels(const ShortcutModifiers& flags, double zoomScale) {
    // Option is tested first and so wins over Shift, at any zoom.
    if (flags.option) return 1;
    const double z = std::max(zoomScale, 0.1);
    // std::round: halves away from zero.
    if (flags.shift) return std::max(int(std::round(10 / z)), 10);
    // At zoom 0.5 a press moves 2 pixels, with Shift 20. At zoom 4 the quotients round to 0 and 3,
    // and the minimums lift them to 1 and 10. The zoom floor of 0.1 caps the steps at 10 and 100.
    return std::max(int(std::round(1 / z)), 1);
}

QRectF apply(const QRectF& normalized, QSizeF bounds, const SelectionNudge& nudge, int step) {
    const double W = bounds.width();
    const double H = bounds.height();
    // Without a positive width and height the division back to fractions is impossible, so the
    // selection stays as it was.
    if (W <= 0 || H <= 0) return normalized;
    const QRectF r(normalized.x() * W, normalized.y() * H, normalized.width() * W, normalized.height() * H);
    const QRectF out = applyPixels(r, bounds, nudge.mode, nudge.dx * step, nudge.dy * step);
    return QRectF(out.x() / W, out.y() / H, out.width() / W, out.height() / H);
}

QRectF applyPixels(const QRectF& r, QSizeF bounds, BrowseSelectionAdjustMode mode, double dx, double dy) {
    const double W = bounds.width();
    const double H = bounds.height();
    // In a picture under 6 pixels on a side the minimum shrinks with it, or no selection could
    // fit.
    const double m = std::min({W, H, 6.0});
    switch (mode) {
    case BrowseSelectionAdjustMode::translate:
        return CaptureSelectionGeometry::translatedRect(r, QSizeF(dx, dy), QRectF(0, 0, W, H));
    case BrowseSelectionAdjustMode::resizeBottomRight: {
        // The top-left corner stays fixed. With left 50, width 10 and dx -8, the edge would land
        // on 52 but is held at 56, leaving 6 pixels; growth stops at W.
        const double right = std::min(std::max(r.left() + m, r.left() + r.width() + dx), W);
        const double bottom = std::min(std::max(r.top() + m, r.top() + r.height() + dy), H);
        return QRectF(r.left(), r.top(), std::max(right - r.left(), m), std::max(bottom - r.top(), m));
    }
    case BrowseSelectionAdjustMode::resizeTopLeft: {
        const double right = r.left() + r.width();
        const double bottom = r.top() + r.height();
        // Here the bottom-right corner is the anchor. With left 2, right 30 and dx -5, left stops
        // at 0 and the width becomes 30, so the far edge never shifts.
        const double left = std::max(std::min(r.left() + dx, right - m), 0.0);
        const double top = std::max(std::min(r.top() + dy, bottom - m), 0.0);
        return QRectF(left, top, std::max(right - left, m), std::max(bottom - top, m));
    }
    }
    return r;
}

}  // namespace SelectionNudges
