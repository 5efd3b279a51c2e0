// Other places of a chat screenshot that show the same avatar as a chosen one.
#include "Engine/Editor/ChatRedactionEngine.h"

#include "Engine/ImageIOHelper.h"
#include "Models/RectMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the places within a scope that look like a chosen avatar, by comparing 64 pixels taken
// from it on an 8 × 8 grid. A seed of nearly one colour would match any plain area, so for it only
// the caller's candidates are tested for that colour. Any other seed is slid over the scope in
// coarse steps, and promising positions are refined pixel by pixel. Differences are sums over
// three channels. The seed's own place is not excluded from the result.
constexpr int flatTolerance = 54;
constexpr int fillTolerance = 38;
// Limits on the sum over all 64 probes. An average of 102 per probe lets a position through that
// is a few pixels off; after refining, the average may be 30 at most.
constexpr int coarseLimit = 102 * 64;
constexpr int acceptLimit = 30 * 64;

// offset counts bytes from the window's top left pixel, so it fits any position in this image but
// no image with another row length.
struct Probe {
    qsizetype offset;
    int red;
    int green;
    int blue;
};

int difference(const Probe& a, const Probe& b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

int difference(const Probe& probe, const uchar* pixel) {
    return std::abs(pixel[0] - probe.red) + std::abs(pixel[1] - probe.green) + std::abs(pixel[2] - probe.blue);
}

bool inside(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

struct Match {
    QRectF rect;
    int cost;
};

}  // namespace

namespace ChatRedactionEngine {

std::vector<QRectF> similarAvatars(const QImage& source, const QRectF& seedRect, const QRectF& scope,
                                   const std::vector<QRectF>& candidates, std::stop_token stop) {
    const QImage image = ImageIOHelper::normalize(source);
    if (image.isNull() || image.depth() != 32) return {};
    const std::optional<QRectF> area = RectMath::intersection(scope, QRectF(0, 0, image.width(), image.height()));
    const QRectF seed = RectMath::integral(seedRect);
    // The whole seed must lie in the scope, as its pixels are read directly. This also leaves at
    // least one position for the sliding window.
    if (!area || !inside(*area, seed) || std::min(seed.width(), seed.height()) < 3) return {};
    const uchar* bytes = image.constBits();
    const qsizetype bytesPerRow = image.bytesPerLine();
    const int x0 = int(seed.left());
    const int y0 = int(seed.top());
    const int w = int(seed.width());
    const int h = int(seed.height());
    const uchar* origin = bytes + y0 * bytesPerRow + x0 * 4;

    std::vector<Probe> probes;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            // Dividing by 7 before multiplying by 4 keeps the offset on a pixel's first byte: for
            // w = 40 and j = 3, 39 * 3 / 7 is 16, so 64 bytes.
            const qsizetype offset = qsizetype((h - 1) * i / 7) * bytesPerRow + (w - 1) * j / 7 * 4;
            probes.push_back({offset, origin[offset], origin[offset + 1], origin[offset + 2]});
        }
    }
    // A copy, since the sort further down reorders the probes.
    const Probe reference = probes.front();
    const bool flat =
        std::ranges::all_of(probes, [&](const Probe& p) { return difference(p, reference) <= flatTolerance; });
    if (flat) {
        std::vector<QRectF> accepted;
        for (const QRectF& candidate : candidates) {
            if (!inside(*area, candidate) || std::abs(candidate.width() - seed.width()) >= 0.25 * seed.width())
                continue;
            bool filled = true;
            // 25 points at sixths of the candidate, none on its left or top edge, so a rim there
            // does not count against it.
            for (int b = 1; b <= 5 && filled; ++b) {
                for (int a = 1; a <= 5 && filled; ++a) {
                    const int x = std::min(int(candidate.left() + candidate.width() * a / 6), image.width() - 1);
                    const int y = std::min(int(candidate.top() + candidate.height() * b / 6), image.height() - 1);
                    filled = difference(reference, bytes + y * bytesPerRow + x * 4) <= fillTolerance;
                }
            }
            if (filled) accepted.push_back(candidate);
        }
        return accepted;
    }

    // The most telling probes first, so a wrong position passes a limit after few of them.
    std::ranges::stable_sort(probes, std::greater<>(), [&](const Probe& p) { return difference(p, reference); });
    const int side = std::min(w, h);
    // Sides of 19, 60 and 200 give steps of 1, 3 and 6.
    const int step = side < 20 ? 1 : side < 120 ? side / 20 : 6;
    const int left = int(area->left());
    const int top = int(area->top());
    const int lastX = int(area->right()) - w;
    const int lastY = int(area->bottom()) - h;
    const auto cost = [&](int x, int y, int limit) {
        const uchar* base = bytes + y * bytesPerRow + x * 4;
        int sum = 0;
        for (const Probe& probe : probes) {
            sum += difference(probe, base + probe.offset);
            // A result above the limit only means "too different"; it is not the full sum.
            if (sum > limit) return sum;
        }
        return sum;
    };
    std::vector<Match> matches;
    for (int y = top; y <= lastY; y += step) {
        if (stop.stop_requested()) return {};
        for (int x = left; x <= lastX; x += step) {
            const int coarse = cost(x, y, coarseLimit);
            if (coarse > coarseLimit) continue;
            int bestX = x, bestY = y, best = coarse;
            // Searches one step each way, which covers the positions the grid skips. The best cost
            // so far is the limit, so worse ones end early; a cost of 0 cannot be beaten.
            if (coarse > 0) {
                for (int ry = std::max(top, y - step); ry <= std::min(y + step, lastY); ++ry) {
                    for (int rx = std::max(left, x - step); rx <= std::min(x + step, lastX); ++rx) {
                        const int c = cost(rx, ry, best);
                        if (c < best) {
                            best = c;
                            bestX = rx;
                            bestY = ry;
                        }
                    }
                }
            }
            if (best > acceptLimit) continue;
            const Match match{QRectF(bestX, bestY, w, h), best};
            // Several grid positions can settle on one avatar; the cheapest match replaces the one
            // it repeats.
            const auto overlapping =
                std::ranges::find_if(matches, [&](const Match& m) { return ChatRegions::repeats(m.rect, match.rect); });
            if (overlapping == matches.end())
                matches.push_back(match);
            else if (match.cost < overlapping->cost)
                *overlapping = match;
        }
    }
    std::vector<QRectF> result;
    for (const Match& match : matches) result.push_back(match.rect);
    return result;
}

}  // namespace ChatRedactionEngine
