/*
 * Decides whether two regions count as the same one, from how much area they share.
 */
#include "Models/Editor/ChatRegion.h"

#include "Models/RectMath.h"

#include <algorithm>

namespace ChatRegions {

bool repeats(const QRectF& a, const QRectF& b) {
    const std::optional<QRectF> overlap = RectMath::intersection(a, b);
    if (!overlap) return false;
    // Measuring against the larger area keeps a small box inside a big one distinct: 10×10 within
    // 20×20 shares 100 of 400, only 0.25.
    return RectMath::area(*overlap) >=
           0.72 * std::max(RectMath::area(RectMath::standardized(a)), RectMath::area(RectMath::standardized(b)));
}

}  // namespace ChatRegions
