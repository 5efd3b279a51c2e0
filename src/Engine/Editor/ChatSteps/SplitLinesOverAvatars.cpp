#include "Engine/Editor/ChatSteps/SplitLinesOverAvatars.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

namespace ChatSteps {

namespace {

// Where avatars stand: in the outer sixths of the scope, or in a column of squares of one size.
bool whereAvatarsStand(const QRectF& square, const std::vector<QRectF>& squares, const QRectF& scope) {
    const double sw = square.width();
    const double x = square.center().x();
    const bool side = x < scope.left() + 0.15 * scope.width() || x > scope.right() - 0.15 * scope.width();
    return side || std::ranges::any_of(squares, [&](const QRectF& other) {
               return std::abs(other.center().x() - x) < 0.15 * sw && std::abs(other.width() - sw) < 0.18 * sw &&
                      std::abs(other.center().y() - square.center().y()) > sw;
           });
}

// The rows and columns holding ink in a box.
struct Ink {
    int first, last;  // rows
    int left, right;  // columns
};

// The ink in a box: the ground is the tone most common along the box's edge.
std::optional<Ink> inkIn(const QImage& image, const QRectF& rect) {
    const QRect box = rect.toAlignedRect() & image.rect();
    if (box.width() < 3 || box.height() < 3) return std::nullopt;
    std::map<QRgb, int> tones;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        ++tones[image.pixel(box.left(), y)];
        ++tones[image.pixel(box.right(), y)];
    }
    for (int x = box.left(); x <= box.right(); ++x) {
        ++tones[image.pixel(x, box.top())];
        ++tones[image.pixel(x, box.bottom())];
    }
    const QRgb ground = std::ranges::max_element(tones, {}, &std::pair<const QRgb, int>::second)->first;
    // Far enough from the ground to be ink, not its anti-aliased fringe.
    constexpr int visible = 48;
    std::optional<Ink> ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(ground)), std::abs(qGreen(p) - qGreen(ground)),
                          std::abs(qBlue(p) - qBlue(ground))}) <= visible)
                continue;
            if (!ink) ink = Ink{y, y, x, x};
            ink->last = y;
            ink->left = std::min(ink->left, x);
            ink->right = std::max(ink->right, x);
        }
    }
    return ink;
}

// The rect over the rows of its ink, with a line's margins, and from the cut side over its columns
// too: the name's box starts at its first glyph, not at the avatar's side, as an uncut name's does.
QRectF overInk(const QRectF& rect, Ink ink, bool cutLeft) {
    const double h = ink.last - ink.first + 1;
    const double margin = std::clamp(0.14 * h, 2.0, 6.0);
    const double side = std::clamp(0.12 * h, 2.0, 8.0);
    const double top = std::max(rect.top(), ink.first - margin);
    const double bottom = std::min(rect.bottom(), ink.last + 1 + margin);
    const double left = cutLeft ? std::max(rect.left(), ink.left - side) : rect.left();
    const double right = cutLeft ? rect.right() : std::min(rect.right(), ink.right + 1 + side);
    return QRectF(left, top, right - left, bottom - top);
}

}  // namespace

std::vector<DetectedTextLine> splitLinesOverAvatars(std::vector<DetectedTextLine> lines,
                                                    const std::vector<QRectF>& squares, const QRectF& scope,
                                                    const QImage& image) {
    std::vector<QRectF> avatars;
    std::ranges::copy_if(squares, std::back_inserter(avatars),
                         [&](const QRectF& square) { return whereAvatarsStand(square, squares, scope); });
    for (DetectedTextLine& line : lines) {
        for (const QRectF& square : avatars) {
            QRectF& r = line.rect;
            const double sw = square.width();
            // A line's box is grown past its ink by a margin on each side, a square's by a pixel: a
            // glyph or an emoji found as a square fills under nine tenths of its line's height (a
            // 14-pixel glyph 0.89, a 40-pixel one 0.82), an avatar read with its name over nine
            // tenths (0.94 on a phone), a smaller avatar's name far less than the avatar.
            constexpr double pictureShare = 0.92;
            if (square.height() < pictureShare * r.height() || r.center().y() < square.top() ||
                r.center().y() > square.bottom())
                continue;
            // The text beyond the square: at least half a line's height of it.
            const double beyond = 0.5 * r.height();
            // How far the line's end may lie outside the square and still be the square's: a bit
            // of the rim a little way off. Inside the square it may lie anywhere: a pattern's last
            // stripe or the right half of an initial, found with the name beside it, starts the
            // line well into the picture.
            const double slack = 0.25 * sw;
            QRectF rest = r;
            const bool cutLeft =
                r.left() >= square.left() - slack && r.left() < square.right() && r.right() > square.right() + beyond;
            if (cutLeft) {
                rest.setLeft(square.right() + 1);
            } else if (r.right() <= square.right() + slack && r.right() > square.left() &&
                       r.left() < square.left() - beyond) {
                rest.setRight(square.left() - 1);
            } else {
                continue;
            }
            const std::optional<Ink> ink = inkIn(image, rest);
            // Text beside an avatar is far lower than the picture (a name a third of it); the
            // square of a glyph (a name's first character) is as high as the glyphs after it.
            constexpr double lowerText = 0.6;
            if (ink && ink->last - ink->first + 1 > lowerText * square.height()) continue;
            r = ink ? overInk(rest, *ink, cutLeft) : rest;
        }
    }
    return lines;
}

}  // namespace ChatSteps
