#include "Models/Combine/CombineFilmstripGeometry.h"

#include <algorithm>
#include <cmath>

namespace CombineFilmstripGeometry {

double slotLeft(int index) { return leadingPadding + pitch * index; }

double contentWidth(int count) { return pitch * count + cardWidth; }

double floatingLeft(double left, int count) { return std::max(std::min(left, slotLeft(count - 1) + 16), 0.0); }

int targetIndex(double left, int count) {
    // From the unclamped left, so a card dragged past either end still reaches the end slot.
    const int target = int(std::floor((left - leadingPadding + pitch / 2) / pitch));
    return std::max(std::min(target, count - 1), 0);
}

}  // namespace CombineFilmstripGeometry
