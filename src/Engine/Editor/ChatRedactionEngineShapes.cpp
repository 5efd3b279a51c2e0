// Avatar-shaped candidates: foreground squares, contour outlines and rings along the margins.
#include "Engine/Editor/ChatRedactionEngine.h"

#include "Engine/ImageIOHelper.h"
#include "Models/RectMath.h"
#include "Platform/Recognition/ContourDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

// Finds avatar-shaped squares in a screenshot in three ways. foregroundSquares shrinks the
// picture, takes up to four frequent colours as grounds and boxes the blobs that stand out from
// each. outlines starts from those squares, adds contour boxes and sorts them all by width.
// circlesAlongMargins takes squares from its caller as seeds and slides a ring of contrast probes
// down the column of each one near a side. Results are in source pixels, and the first two may
// hold the same shape more than once. A stop noticed midway leaves them a partial list, but
// circlesAlongMargins an empty one.
constexpr double workingSide = 700;
// The largest channel difference that is still ground: a pixel 13 away in its worst channel is
// ground, one 14 away is foreground.
constexpr int maskTolerance = 13;

QRectF grownIntegral(const QRectF& rect, double amount) { return RectMath::integral(RectMath::outset(rect, amount)); }

// Measured in pixels of the scaled bitmap, not of the source. count is the number of mask pixels,
// so against width × height it tells how full the box is.
struct Blob {
    int left;
    int top;
    int width;
    int height;
    int count;
};

// 4-connected blobs of the mask in row-major order of their first pixel. Iterative: a recursive
// fill overflows the stack on a 700 × 700 bitmap.
std::vector<Blob> blobsOf(std::vector<uint8_t>& mask, int width, int height) {
    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (!mask[std::size_t(start)]) continue;
        mask[std::size_t(start)] = 0;
        stack.assign(1, start);
        int minX = start % width, maxX = minX, minY = start / width, maxY = minY, count = 0;
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            ++count;
            const int x = index % width;
            const int y = index / width;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            const auto visit = [&](int neighbour) {
                if (mask[std::size_t(neighbour)]) {
                    // Cleared when pushed, not when popped, so no pixel enters the stack twice.
                    // The fill uses the mask up: it is all zero afterwards and has to be written
                    // again for the next ground.
                    mask[std::size_t(neighbour)] = 0;
                    stack.push_back(neighbour);
                }
            };
            // Without the checks on x, index - 1 would run on into the end of the row above and
            // join blobs across the picture's sides.
            if (x > 0) visit(index - 1);
            if (x + 1 < width) visit(index + 1);
            if (y > 0) visit(index - width);
            if (y + 1 < height) visit(index + width);
        }
        blobs.push_back({minX, minY, maxX - minX + 1, maxY - minY + 1, count});
    }
    return blobs;
}

int colorKey(const uchar* pixel) { return pixel[0] * 65536 + pixel[1] * 256 + pixel[2]; }

// The blob's box grown over the picture's shading that comes close to the ground: a gradient
// through the ground's tone (a light grey avatar on a light grey page) leaves a corner of the
// picture out of the blob. A side moves out while the next line along it still differs from the
// ground in a sixth of its pixels (a round picture's side is short), by a quarter of a side at most.
Blob grownOverShading(const Blob& blob, const uchar* bytes, qsizetype bytesPerRow, int W, int H) {
    // Finer than maskTolerance, so shading that the mask took for ground can still count as
    // picture here.
    constexpr int faint = 6;
    // The ground is what most surrounds the blob (a side panel's tone, not the page's).
    std::unordered_map<int, int> around;
    const QRect ring = QRect(blob.left - 2, blob.top - 2, blob.width + 4, blob.height + 4) & QRect(0, 0, W, H);
    for (int x = ring.left(); x <= ring.right(); ++x) {
        ++around[colorKey(bytes + ring.top() * bytesPerRow + x * 4)];
        ++around[colorKey(bytes + ring.bottom() * bytesPerRow + x * 4)];
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        ++around[colorKey(bytes + y * bytesPerRow + ring.left() * 4)];
        ++around[colorKey(bytes + y * bytesPerRow + ring.right() * 4)];
    }
    // The blob lies within the bitmap, so the clipped ring holds at least its pixels and there is
    // always a maximum to dereference.
    const int key = std::ranges::max_element(around, {}, &std::pair<const int, int>::second)->first;
    const int br = key >> 16, bg = (key >> 8) & 0xFF, bb = key & 0xFF;
    const auto differs = [&](int x, int y) {
        const uchar* p = bytes + y * bytesPerRow + x * 4;
        return std::max({std::abs(p[0] - br), std::abs(p[1] - bg), std::abs(p[2] - bb)}) > faint;
    };
    int left = blob.left, top = blob.top, right = blob.left + blob.width - 1, bottom = blob.top + blob.height - 1;
    const auto column = [&](int x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y) n += differs(x, y);
        return 6 * n >= bottom - top + 1;
    };
    const auto row = [&](int y) {
        int n = 0;
        for (int x = left; x <= right; ++x) n += differs(x, y);
        return 6 * n >= right - left + 1;
    };
    // A 40 × 36 blob may move each side by 10 pixels at most. The sides move one pixel in turn,
    // and column and row read the current box, so a line is tested over the length already grown.
    const int reach = std::max(1, std::max(blob.width, blob.height) / 4);
    for (int step = 0; step < reach; ++step) {
        bool moved = false;
        if (left > 0 && blob.left - left < reach && column(left - 1)) --left, moved = true;
        if (right + 1 < W && right - (blob.left + blob.width - 1) < reach && column(right + 1)) ++right, moved = true;
        if (top > 0 && blob.top - top < reach && row(top - 1)) --top, moved = true;
        if (bottom + 1 < H && bottom - (blob.top + blob.height - 1) < reach && row(bottom + 1)) ++bottom, moved = true;
        if (!moved) break;
    }
    return {left, top, right - left + 1, bottom - top + 1, blob.count};
}

// Two points on one ray from a ring's centre, just inside and just outside the rim. The X values
// are byte offsets within a row, as the centre's column is fixed; the DY values are rows relative
// to the centre, which slides down.
struct RingProbe {
    int innerX;
    int innerDY;
    int outerX;
    int outerDY;
};

struct FoundRing {
    QRectF square;
    int score;
};

// In a 1000 × 2000 picture a seed passes with its centre below 140, a width from 22 to under 150,
// and its left under 65 or its right over 935. One with nearly the column and width of an earlier
// seed is dropped, since its scan would cover the same column again.
bool isMarginSeed(const QRectF& seed, double width, double height, const std::vector<QRectF>& earlier) {
    if (seed.center().y() <= std::min(0.14 * height, 140.0)) return false;
    if (seed.width() < 22 || seed.width() >= 0.15 * width) return false;
    if (!(seed.left() < 0.065 * width || seed.right() > 0.935 * width)) return false;
    return std::ranges::none_of(earlier, [&](const QRectF& other) {
        return std::abs(other.center().x() - seed.center().x()) < 0.18 * seed.width() &&
               std::abs(other.width() - seed.width()) < 0.2 * seed.width();
    });
}

}  // namespace

namespace ChatRedactionEngine {

std::vector<QRectF> foregroundSquares(const QImage& source, std::stop_token stop) {
    std::vector<QRectF> result;
    if (source.isNull()) return result;
    const double imageWidth = source.width();
    const double imageHeight = source.height();
    // Never enlarges: a 1400 × 2800 picture gets 0.25 and becomes 350 × 700, a small one keeps its
    // size.
    const double s = std::min(workingSide / std::max(imageWidth, imageHeight), 1.0);
    const int W = std::max(1, int(s * imageWidth));
    const int H = std::max(1, int(s * imageHeight));
    QImage bitmap = ImageIOHelper::normalize(source);
    if (W != bitmap.width() || H != bitmap.height()) {
        bitmap = bitmap.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        bitmap = ImageIOHelper::normalize(bitmap);
    }
    if (bitmap.isNull()) return result;
    const uchar* bytes = bitmap.constBits();
    const qsizetype bytesPerRow = bitmap.bytesPerLine();

    std::unordered_map<int, int> histogram;
    for (int y = 0; y < H; y += 4) {
        for (int x = 0; x < W; x += 4) ++histogram[colorKey(bytes + y * bytesPerRow + x * 4)];
    }
    // The histogram samples every fourth pixel both ways, a sixteenth of them, so W * H / 800 asks
    // for about 2% of the samples. At 350 × 700 a colour needs more than 306 of some 15,400.
    const int threshold = W * H < 4000 ? 5 : W * H / 800;
    std::vector<std::pair<int, int>> dominant;  // count, key
    for (const auto& [key, count] : histogram) {
        if (count > threshold) dominant.emplace_back(count, key);
    }
    std::ranges::sort(dominant, std::greater<>());
    if (dominant.size() > 4) dominant.resize(4);

    // 14 source pixels, but no fewer than 7 in the bitmap: at a scale of 0.25 that makes 28 source
    // pixels the real minimum. maxLong is in source pixels, hence the division by s where it is
    // compared.
    const int minSide = std::max(7, int(14 * s));
    const double maxLong = std::min(0.22 * imageWidth, 210.0);
    std::vector<uint8_t> mask(std::size_t(W) * std::size_t(H));
    // One ground is not enough: against the page's colour, a side panel of another tone and the
    // avatars on it are a single blob. With the panel's own colour as ground the avatars come
    // apart.
    for (const auto& [count, key] : dominant) {
        if (stop.stop_requested()) return result;
        const int br = key >> 16, bg = (key >> 8) & 0xFF, bb = key & 0xFF;
        for (int y = 0; y < H; ++y) {
            const uchar* row = bytes + y * bytesPerRow;
            for (int x = 0; x < W; ++x) {
                const uchar* p = row + x * 4;
                mask[std::size_t(y) * std::size_t(W) + std::size_t(x)] =
                    std::max({std::abs(p[0] - br), std::abs(p[1] - bg), std::abs(p[2] - bb)}) > maskTolerance;
            }
        }
        for (const Blob& blob : blobsOf(mask, W, H)) {
            const double ratio = double(blob.width) / blob.height;
            if (std::min(blob.width, blob.height) < minSide) continue;
            if (std::max(blob.width, blob.height) / s > maxLong) continue;
            if (ratio < 0.85 || ratio > 1.1675) continue;
            // Over a third of the box must be foreground. A disc fills about 0.79 of its box and
            // passes; a one-pixel frame of 30 × 30 has 116 pixels where more than 300 are needed.
            if (blob.width * blob.height / 3 >= blob.count) continue;
            const Blob whole = grownOverShading(blob, bytes, bytesPerRow, W, H);
            const double wholeRatio = double(whole.width) / whole.height;
            // Growing can spoil the shape or pass the size limit; the blob as found, which has
            // passed both tests, is then used instead.
            const Blob& kept =
                wholeRatio >= 0.85 && wholeRatio <= 1.1675 && std::max(whole.width, whole.height) / s <= maxLong ? whole
                                                                                                                 : blob;
            const double sx = imageWidth / W;
            const double sy = imageHeight / H;
            result.push_back(
                RectMath::integral(QRectF(kept.left * sx, kept.top * sy, kept.width * sx, kept.height * sy)));
        }
    }
    return result;
}

std::vector<QRectF> outlines(const QImage& source, std::stop_token stop) {
    std::vector<QRectF> result = foregroundSquares(source, stop);
    const QImage image = ImageIOHelper::normalize(source);
    const double width = image.width();
    const double height = image.height();
    const int maximumDimension = std::clamp(std::max(image.width(), image.height()), 64, 2048);
    const double maxSide = std::min(0.22 * width, 210.0);
    for (const bool darkOnLight : {true, false}) {
        if (stop.stop_requested()) break;
        const ContourTree tree = ContourDetector::detect(image, darkOnLight, maximumDimension);
        std::vector<int> stack(tree.topLevel.begin(), tree.topLevel.end());
        while (!stack.empty()) {
            const ContourTree::Node& node = tree.nodes[std::size_t(stack.back())];
            stack.pop_back();
            const QRectF& box = node.normalizedBox;
            const double w = box.width() * width;
            const double h = box.height() * height;
            // A box this small is dropped with its children. One that is too large or too oblong
            // is rejected only after its children are on the stack, so an avatar inside a panel's
            // outline is still reached.
            if (std::min(w, h) < 14) continue;
            stack.insert(stack.end(), node.children.begin(), node.children.end());
            if (std::max(w, h) > maxSide || w / h < 0.82 || w / h > 1.2) continue;
            // The box's largest y in the bottom-left unit square is its top edge.
            result.push_back(grownIntegral(QRectF(box.left() * width, (1 - box.bottom()) * height, w, h), 1));
        }
    }
    // Widest first; being stable, it keeps foreground squares ahead of contour boxes of the same
    // width.
    std::ranges::stable_sort(result, std::greater<>(), &QRectF::width);
    return result;
}

std::vector<QRectF> circlesAlongMargins(const QImage& source, const std::vector<QRectF>& seeds, std::stop_token stop) {
    const QImage image = ImageIOHelper::normalize(source);
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
    const int width = image.width();
    const int height = image.height();
    const uchar* bytes = image.constBits();
    const qsizetype bytesPerRow = image.bytesPerLine();

    std::vector<QRectF> marginSeeds;
    for (const QRectF& seed : seeds) {
        if (isMarginSeed(seed, width, height, marginSeeds)) marginSeeds.push_back(seed);
    }
    std::vector<QRectF> result;
    for (const QRectF& seed : marginSeeds) {
        if (stop.stop_requested()) return {};
        const double R = std::max(seed.width(), seed.height()) / 2;
        const int rowStep = std::max(1, int(R / 12));
        const double half = std::max(0.14 * R, 1.5);
        const double column = seed.center().x();
        std::vector<FoundRing> found;
        // The seed's size may be slightly off the ring's, so two radii are tried. Both share
        // found, where the better-scoring ring of a place stays.
        for (const double M : {0.96 * R, 1.04 * R}) {
            std::vector<RingProbe> probes;
            for (int k = 0; k < 16; ++k) {
                const double theta = k * std::numbers::pi / 8;
                const auto at = [&](double distance) {
                    return std::pair{int(std::round(column + distance * std::cos(theta))),
                                     int(std::round(distance * std::sin(theta)))};
                };
                const auto [innerX, innerDY] = at(M - half);
                const auto [outerX, outerDY] = at(M + half);
                // Rays that leave the picture at a side are skipped, so a ring partly cut off
                // there can still be found by the others. With fewer than 8 left strongNeeded
                // cannot be met.
                if (innerX < 0 || innerX > width - 1 || outerX < 0 || outerX > width - 1) continue;
                probes.push_back({innerX * 4, innerDY, outerX * 4, outerDY});
            }
            const int S = int(probes.size());
            const int strongNeeded = S < 12 ? 8 : 2 * S / 3;
            // Keeps each probe's row inside the picture: the rows start and end farther from the
            // edges than the outer points reach.
            const int P = int(std::ceil(M + half)) + 1;
            for (int row = P; row < height - P; row += rowStep) {
                int strong = 0;
                int score = 0;
                for (const RingProbe& probe : probes) {
                    const uchar* inner = bytes + (row + probe.innerDY) * bytesPerRow + probe.innerX;
                    const uchar* outer = bytes + (row + probe.outerDY) * bytesPerRow + probe.outerX;
                    const int contrast =
                        std::abs(inner[0] - outer[0]) + std::abs(inner[1] - outer[1]) + std::abs(inner[2] - outer[2]);
                    if (contrast >= 78) ++strong;
                    score += std::min(contrast, 300);
                }
                // Both tests matter. With 16 probes a ring needs 10 strong ones and a score of
                // 1600: six at the cap of 300 reach 1800 but are too few, and ten at 78 with
                // nothing elsewhere reach only 780.
                if (strong < strongNeeded || score < 100 * S) continue;
                const FoundRing ring{RectMath::square(QPointF(column, row), 2 * M), score};
                // Neighbouring rows answer to the same ring, so hits less than a radius apart
                // count as one and the highest score sets its centre.
                const auto near = std::ranges::find_if(
                    found, [&](const FoundRing& f) { return std::abs(f.square.center().y() - row) < M; });
                if (near == found.end())
                    found.push_back(ring);
                else if (near->score < score)
                    *near = ring;
            }
        }
        for (const FoundRing& ring : found) result.push_back(ring.square);
    }
    return result;
}

}  // namespace ChatRedactionEngine
