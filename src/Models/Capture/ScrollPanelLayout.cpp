#include "Models/Capture/ScrollPanelLayout.h"

#include "Models/RectMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ScrollPanelLayout {
namespace {

QRectF clamped(QRectF frame, const QRectF& visible) {
    frame.moveLeft(std::max(visible.left(), std::min(frame.left(), visible.right() - frame.width())));
    // Measured up from the visible bottom, as the y-up rule is: a panel taller than the visible
    // frame sits on its bottom edge.
    const double lift = std::max(0.0, std::min(visible.bottom() - frame.bottom(), visible.height() - frame.height()));
    frame.moveBottom(visible.bottom() - lift);
    return frame;
}

// Of the candidates clamped into `visible`, the one covering least of `area`; of equals, the
// earliest, or with `from` the one moved least from it.
QRectF leastCovering(const std::array<QRectF, 4>& candidates, const QRectF& area, const QRectF& visible,
                     const std::optional<QPointF>& from = std::nullopt) {
    QRectF best;
    double bestArea = 0;
    double bestMove = 0;
    bool first = true;
    for (const QRectF& candidate : candidates) {
        const QRectF frame = clamped(candidate, visible);
        const auto overlap = RectMath::intersection(frame, area);
        const double covered = overlap ? RectMath::area(*overlap) : 0;
        const QPointF moved = from ? frame.topLeft() - *from : QPointF();
        const double move = std::hypot(moved.x(), moved.y());
        if (first || covered < bestArea || (covered == bestArea && move < bestMove)) {
            best = frame;
            bestArea = covered;
            bestMove = move;
            first = false;
        }
    }
    return best;
}

}  // namespace

QRectF initialFrame(QSizeF size, const QRectF& selection, const QRectF& visible) {
    const double w = size.width();
    const double h = size.height();
    const QPointF centre = selection.center();
    return leastCovering(
        {
            QRectF(selection.right() + 6, centre.y() - h / 2, w, h),
            QRectF(selection.left() - w - 6, centre.y() - h / 2, w, h),
            QRectF(centre.x() - w / 2, selection.top() - h - 6, w, h),  // above, y down
            QRectF(centre.x() - w / 2, selection.bottom() + 6, w, h),
        },
        selection, visible);
}

QRectF outside(const QRectF& frame, const QRectF& area, const QRectF& visible) {
    if (!RectMath::intersection(frame, area)) return frame;
    return leastCovering(
        {
            QRectF(QPointF(area.left() - frame.width() - 6, frame.top()), frame.size()),
            QRectF(QPointF(area.right() + 6, frame.top()), frame.size()),
            QRectF(QPointF(frame.left(), area.top() - frame.height() - 6), frame.size()),  // above, y down
            QRectF(QPointF(frame.left(), area.bottom() + 6), frame.size()),
        },
        area, visible, frame.topLeft());
}

QSizeF panelSize(const QRectF& visible, int longImageHeight, double sourceWidth) {
    const double width = std::min(visible.width(), maxWidth);
    const double height = std::min(std::ceil(width * longImageHeight / std::max(sourceWidth, 1.0)) + barHeight,
                                   std::floor(visible.height() * 0.75));
    return {width, height};
}

QRectF resizedFrame(const QRectF& current, QSizeF size, const QRectF& visible) {
    // The bottom edge stays where it is: y down, the top moves.
    const QRectF frame(current.left(), current.bottom() - size.height(), size.width(), size.height());
    return clamped(frame, visible);
}

QSizeF previewPixelSize(double scale, const QRectF& visible) {
    return {scale * std::min(visible.width(), maxWidth), scale * visible.height() * 0.75};
}

}  // namespace ScrollPanelLayout
