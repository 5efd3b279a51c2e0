#include "Engine/Editor/ChatSteps/SplitLinesOverAvatars.h"

#include <cmath>

namespace ChatSteps {

std::vector<DetectedTextLine> splitLinesOverAvatars(std::vector<DetectedTextLine> lines,
                                                    const std::vector<QRectF>& squares) {
    for (DetectedTextLine& line : lines) {
        for (const QRectF& square : squares) {
            QRectF& r = line.rect;
            const double sw = square.width();
            if (square.height() <= r.height() || r.center().y() < square.top() || r.center().y() > square.bottom())
                continue;
            // The text beyond the square: at least half a line's height of it.
            const double beyond = 0.5 * r.height();
            // How far the line's end may lie outside the square and still be the square's: a bit
            // of the rim a little way off.
            const double slack = 0.25 * sw;
            if (std::abs(r.left() - square.left()) <= slack && r.right() > square.right() + beyond) {
                r.setLeft(square.right() + 1);
            } else if (std::abs(r.right() - square.right()) <= slack && r.left() < square.left() - beyond) {
                r.setRight(square.left() - 1);
            }
        }
    }
    return lines;
}

}  // namespace ChatSteps
