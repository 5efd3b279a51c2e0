#include "Engine/Editor/ChatSteps/AvatarsReadAsCharacters.h"

#include <algorithm>
#include <cmath>

namespace ChatSteps {

bool avatarReadAsCharacter(const QRectF& square, const QRectF& line, const QRectF& scope,
                           const std::vector<QRectF>& taken) {
    const double side = std::max(square.width(), square.height());
    if (std::abs(square.width() - square.height()) > 0.2 * side) return false;
    // A bit of the rim read with the picture, no more: a glyph's line runs on past its first glyph.
    const double rim = 0.2 * side;
    if (line.left() < square.left() - rim || line.right() > square.right() + rim) return false;
    // Taken boxes are the shapes grown by 2 on each side.
    const auto ofItsSize = [&](const QRectF& a) { return std::abs(a.width() - 4 - side) < 0.12 * side; };
    const double x = square.center().x();
    const auto inColumn = std::ranges::count_if(
        taken, [&](const QRectF& a) { return ofItsSize(a) && std::abs(a.center().x() - x) < 0.15 * side; });
    if (inColumn >= 2) return true;
    // At one side of the scope as far from it as a taken avatar of its size from the other: one's
    // own avatar beside the senders', or the senders' beside one's own.
    const double band = 0.12 * scope.width();
    const double leftMargin = square.left() - scope.left();
    const double rightMargin = scope.right() - square.right();
    return std::ranges::any_of(taken, [&](const QRectF& a) {
        if (!ofItsSize(a)) return false;
        const double aLeft = a.left() + 2 - scope.left();
        const double aRight = scope.right() - (a.right() - 2);
        return (rightMargin < band && aLeft < band && std::abs(aLeft - rightMargin) < 0.15 * side) ||
               (leftMargin < band && aRight < band && std::abs(aRight - leftMargin) < 0.15 * side);
    });
}

}  // namespace ChatSteps
