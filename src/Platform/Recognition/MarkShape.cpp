#include "Platform/Recognition/MarkShape.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/InkComponents.h"

#include <algorithm>
#include <cstdlib>

namespace MarkShape {

double asymmetry(const QImage& line, const QRect& ink, Qt::Orientation flip) {
    const auto darkness = [&](int x, int y) { return ink.contains(x, y) ? 255 - int(line.constScanLine(y)[x]) : 0; };
    double least = 1.0;
    for (const int shift : {-1, 0, 1}) {
        qint64 differing = 0, total = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const int a = darkness(x, y);
                const int b = flip == Qt::Horizontal ? darkness(ink.left() + ink.right() + shift - x, y)
                                                     : darkness(x, ink.top() + ink.bottom() + shift - y);
                differing += std::abs(a - b);
                total += a + b;
            }
        }
        if (total > 0) least = std::min(least, double(differing) / double(total));
    }
    return least;
}

namespace {

int darkest(const QImage& line, const QRect& ink) {
    int least = 255;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const uchar* row = line.constScanLine(y);
        least = std::min(least, int(*std::min_element(row + ink.left(), row + ink.right() + 1)));
    }
    return least;
}

}  // namespace

bool openMiddle(const QImage& line, const QRect& ink) {
    // One pixel, or the two of an even side.
    const QRect middle(ink.left() + (ink.width() - 1) / 2, ink.top() + (ink.height() - 1) / 2, 2 - ink.width() % 2,
                       2 - ink.height() % 2);
    int sum = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) sum += line.constScanLine(y)[x];
    }
    const int count = middle.width() * middle.height();
    return sum >= count * (darkest(line, ink) + 255) / 2;
}

std::optional<bool> crossedStem(const QImage& line, const QRect& ink) {
    // Too few rows to tell a bar below the top from the top itself.
    if (ink.height() < 7) return std::nullopt;
    // Faint ink counts: a bar drawn without smoothing may come out light, and a smoothed stem's grey
    // edge belongs to the stem.
    const int level = 255 - (255 - darkest(line, ink)) / 4;
    const auto dark = [&](int x, int y) { return line.constScanLine(ink.top() + y)[ink.left() + x] < level; };
    // The stem: the columns dark over most of the height.
    int stemLeft = ink.width(), stemRight = -1, stemColumns = 0;
    for (int x = 0; x < ink.width(); ++x) {
        int rows = 0;
        for (int y = 0; y < ink.height(); ++y) rows += dark(x, y) ? 1 : 0;
        if (rows * 5 < ink.height() * 3) continue;
        stemLeft = std::min(stemLeft, x);
        stemRight = x;
        ++stemColumns;
    }
    // One stem a few pixels wide: two are two letters joined ("tt").
    if (stemColumns == 0 || stemColumns > 4 || stemColumns != stemRight - stemLeft + 1) return std::nullopt;
    // The upper half only: both letters may end in a tail turned right.
    bool rightOfStem = false, serif = false, stemAlone = false;
    for (int y = 0; y < ink.height() / 2; ++y) {
        bool left = false, right = false, stem = false;
        for (int x = 0; x < ink.width(); ++x) {
            if (!dark(x, y)) continue;
            left = left || x < stemLeft;
            right = right || x > stemRight;
            stem = stem || (x >= stemLeft && x <= stemRight);
        }
        rightOfStem = rightOfStem || right;
        // A bar from the stem (across it, or to one side where a small t is cut short) a fifth of
        // the height down or more, with the stem alone above it; an l's serif is at its top.
        const bool top = y * 5 < ink.height();
        if ((left || right) && stemAlone && !top) return true;
        serif = serif || (left && top);
        stemAlone = stemAlone || (stem && !left && !right);
    }
    // A bare bar is an l or a t too small for its bar to show.
    if (rightOfStem || !serif) return std::nullopt;
    return false;
}

QList<QRect> holes(const QImage& line, const QRect& ink) {
    // A pixel around the box: thin faint strokes (a small ⌘ blurred) close their loops lighter than
    // the ink level.
    const QRect around = ink.adjusted(-1, -1, 1, 1) & line.rect();
    // Light: nearer the ground than a quarter of the way to the darkest ink.
    const int dark = darkest(line, ink), light = dark + (255 - dark) * 3 / 4;
    // Light and dark swapped, on a margin of ground: the light regions become the components, and
    // those not reaching the margin are closed in.
    QImage inverted(around.size() + QSize(2, 2), QImage::Format_Grayscale8);
    inverted.fill(0);
    for (int y = 0; y < around.height(); ++y) {
        const uchar* from = line.constScanLine(around.top() + y) + around.left();
        uchar* to = inverted.scanLine(y + 1) + 1;
        for (int x = 0; x < around.width(); ++x) to[x] = uchar(255 - from[x]);
    }
    QList<QRect> enclosed = inkComponents(inverted, 256 - light, Neighbours::four);
    enclosed.removeIf([&](const QRect& r) {
        return r.left() == 0 || r.top() == 0 || r.right() == inverted.width() - 1 ||
               r.bottom() == inverted.height() - 1;
    });
    for (QRect& r : enclosed) r.translate(around.topLeft() - QPoint(1, 1));
    return enclosed;
}

QList<QRect> stopDots(const QList<QRect>& marks, int share) {
    if (marks.size() < 2) return {};
    const int tallest = std::ranges::max(marks, {}, &QRect::height).height();
    // The baseline: where most letters and characters end (descenders reach below it).
    QList<int> bottoms;
    for (const QRect& m : marks) {
        if (m.height() * 3 > tallest) bottoms.append(m.bottom());
    }
    if (bottoms.isEmpty()) return {};
    std::ranges::nth_element(bottoms, bottoms.begin() + bottoms.size() / 2);
    const int bottom = bottoms[bottoms.size() / 2];
    QList<QRect> dots;
    for (const QRect& dot : marks) {
        const bool alone = std::ranges::none_of(
            marks, [&](const QRect& m) { return m != dot && m.left() <= dot.right() && m.right() >= dot.left(); });
        const int size = std::max(dot.width(), dot.height());
        const bool small = size * share <= tallest + 1 && std::abs(dot.width() - dot.height()) <= std::max(1, size / 2);
        const bool low = dot.bottom() >= bottom - std::max(2, tallest / 5) && dot.top() > bottom - tallest / 2;
        if (alone && small && low) dots.append(dot);
    }
    return dots;
}

}  // namespace MarkShape
