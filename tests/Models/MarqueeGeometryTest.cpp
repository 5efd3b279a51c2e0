/*
 * Checks the geometry of a selection dragged out in a view: hitting its handles, resizing it
 * within bounds, converting it to image pixels and placing its size label. normalizedRect turns
 * view coordinates into fractions, toView turns them back, and selectionPixelRect applies the
 * fractions to an image's pixel size. Resizing takes the pointer's position, not a distance
 * dragged.
 */
#include "Models/MarqueeGeometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MarqueeGeometry;

namespace {

// The view area shared by the resize and label cases.
const QRectF bounds(0, 0, 400, 300);

TEST(MarqueeGeometryTest, HandlesOnlyOnLargeEnoughSelections) {
    const QRectF sel(100, 100, 100, 50);
    EXPECT_EQ(hitTestHandle({100, 100}, sel), HandleKind::topLeft);
    // Handles sit on the corners and edge middles. This point is 7 below the top middle and hits,
    // while the selection's centre is 25 from the nearest handle and misses.
    EXPECT_EQ(hitTestHandle({150, 107}, sel), HandleKind::top);
    EXPECT_EQ(hitTestHandle({206, 125}, sel), HandleKind::right);
    EXPECT_EQ(hitTestHandle({150, 125}, sel), std::nullopt);
    // A side under 16 switches the handles off, even with the pointer exactly on a corner.
    EXPECT_EQ(hitTestHandle({100, 100}, QRectF(100, 100, 15.9, 40)), std::nullopt);
    // Overlapping radii: the first handle in order wins.
    EXPECT_EQ(hitTestHandle({108, 100}, QRectF(100, 100, 16, 16)), HandleKind::topLeft);
}

TEST(MarqueeGeometryTest, ResizeNeverFlips) {
    const QRectF r(100, 100, 100, 50);
    // The opposite edge stays fixed and a side never falls below 8: with the right edge at 200,
    // left stops at 192. An edge handle ignores the pointer's other coordinate.
    EXPECT_EQ(resizedRect(r, HandleKind::left, {390, 0}, bounds), QRectF(192, 100, 8, 50));
    EXPECT_EQ(resizedRect(r, HandleKind::bottomRight, {-50, -50}, bounds), QRectF(100, 100, 8, 8));
    EXPECT_EQ(resizedRect(r, HandleKind::top, {0, -40}, bounds), QRectF(100, 0, 100, 150));
    // The pointer is first held to the bounds, so x = 500 counts as 400 and the width becomes 300.
    EXPECT_EQ(resizedRect(r, HandleKind::topRight, {500, 120}, bounds), QRectF(100, 120, 300, 30));
    EXPECT_EQ(resizedRect(r, HandleKind::bottomLeft, {50, 250}, bounds), QRectF(50, 100, 150, 150));
}

TEST(MarqueeGeometryTest, NormalisedRoundTripAndDegenerateCases) {
    EXPECT_EQ(normalizedRect({100, 150, 200, 75}, {400, 300}), QRectF(0.25, 0.5, 0.5, 0.25));
    // The part outside the view is cut off before dividing, leaving 100 × 100 of the 200 × 200.
    EXPECT_EQ(normalizedRect({-100, -100, 200, 200}, {400, 300}), QRectF(0, 0, 0.25, 100.0 / 300));
    // A view narrower than 1, or a selection wholly outside it, gives an empty rectangle.
    EXPECT_EQ(normalizedRect({10, 10, 5, 5}, {0.4, 300}), QRectF());
    EXPECT_EQ(normalizedRect({500, 10, 5, 5}, {400, 300}), QRectF());
    EXPECT_EQ(toView({0.25, 0.5, 0.5, 0.25}, {400, 300}), QRectF(100, 150, 200, 75));
}

TEST(MarqueeGeometryTest, TinySelectionsDependOnPixels) {
    // One view unit of 400 covers 1 pixel of a 400-wide image but 4 pixels of a 1600-wide one, so
    // the same selection is dropped in the first and kept in the second.
    const QRectF view(10, 10, 1, 30);
    const QRectF norm = normalizedRect(view, {400, 300});
    EXPECT_TRUE(isTooSmallToKeep(view, norm, {400, 300}));
    EXPECT_FALSE(isTooSmallToKeep(view, norm, {1600, 1200}));
    EXPECT_FALSE(isTooSmallToKeep({10, 10, 5, 30}, normalizedRect({10, 10, 5, 30}, {400, 300}), {400, 300}));
}

TEST(MarqueeGeometryTest, PixelRectIsWholeAndInside) {
    EXPECT_EQ(selectionPixelRect(1000, 500, {0.1, 0.2, 0.5, 0.5}), QRect(100, 100, 500, 250));
    // The origin would round to 1000, 500, just past the image; it is held to the last pixel and
    // the size is cut to the 1 pixel left.
    EXPECT_EQ(selectionPixelRect(1000, 500, {0.9999, 0.9999, 0.5, 0.5}), QRect(999, 499, 1, 1));
    EXPECT_EQ(selectionPixelRect(0, 500, {0, 0, 1, 1}), QRect());
    EXPECT_EQ(selectionPixelRect(10, 10, {0, 0, 0, 0}), QRect(0, 0, 1, 1));
}

// The image size is signed so that negative sizes can be tested. An expected {} is the empty
// rectangle, given for an image without area.
struct PixelCase {
    std::int64_t width;
    std::int64_t height;
    QRectF normalized;
    QRect expected;
};

TEST(MarqueeGeometryTest, PixelRectTable) {
    // An infinite width reaches the far edge, while a NaN in any field gives one pixel at the
    // origin. An image without area is still empty, even when every field is NaN.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PixelCase cases[] = {
        {100, 50, {0.1, 0.2, 0.3, 0.4}, {10, 10, 30, 20}},
        {100, 50, {0, 0, 1, 1}, {0, 0, 100, 50}},
        {100, 50, {-0.5, -0.5, 2, 2}, {0, 0, 100, 50}},
        {100, 50, {0.5, 0.5, 1, 1}, {50, 25, 50, 25}},
        {100, 50, {0.3, 0.7, 0.9, 0.9}, {30, 35, 70, 15}},
        {100, 50, {1.2, 1.3, 0.1, 0.1}, {99, 49, 1, 1}},
        {100, 50, {1, 1, 0.5, 0.5}, {99, 49, 1, 1}},
        {100, 50, {0, 1, 1, 1}, {0, 49, 100, 1}},
        {100, 50, {0.2, 0.2, 0, 0}, {20, 10, 1, 1}},
        {100, 50, {0.2, 0.2, -1, -1}, {20, 10, 1, 1}},
        {100, 50, {0.005, 0.01, 0.004, 0.009}, {1, 1, 1, 1}},
        // Halves away from zero, and the size rounded on its own: 2 + 4 is not round(0.5 · 10).
        {10, 10, {0.15, 0.25, 0.35, 0.45}, {2, 3, 4, 5}},
        {3, 3, {0.5, 0.5, 0.5, 0.5}, {2, 2, 1, 1}},
        {7, 9, {0.999, 0, 0.004, 1}, {6, 0, 1, 9}},
        {1, 1, {0.3, 0.3, 0.3, 0.3}, {0, 0, 1, 1}},
        {0, 50, {0.1, 0.1, 0.1, 0.1}, {}},
        {100, 0, {0.1, 0.1, 0.1, 0.1}, {}},
        {-3, 5, {0.1, 0.1, 0.1, 0.1}, {}},
        {100, 50, {0.1, 0.1, inf, 0.1}, {10, 5, 90, 5}},
        {100, 50, {nan, 0.5, 0.2, 0.2}, {0, 0, 1, 1}},
        {100, 50, {0.5, 0.5, nan, 0.2}, {0, 0, 1, 1}},
        {0, 50, {nan, nan, nan, nan}, {}},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(selectionPixelRect(c.width, c.height, c.normalized), c.expected)
            << c.width << "x" << c.height << " " << c.normalized.x() << "," << c.normalized.y() << ","
            << c.normalized.width() << "," << c.normalized.height();
    }
}

TEST(MarqueeGeometryTest, SizeLabelAboveInsideBelow) {
    const QSizeF box(60, 20);
    // Above the selection the label needs its height plus a gap of 6: 100 − 20 − 6 = 74. With the
    // top at 10 it goes inside, at 16; a selection only 20 high cannot hold it, so it goes below,
    // at 30 + 6 = 36.
    EXPECT_EQ(sizeLabelOrigin({100, 100, 100, 100}, box, bounds), QPointF(100, 74));
    EXPECT_EQ(sizeLabelOrigin({100, 10, 100, 100}, box, bounds), QPointF(100, 16));
    EXPECT_EQ(sizeLabelOrigin({100, 10, 100, 20}, box, bounds), QPointF(100, 36));
    // x is held back so that the gap also remains at the right: 400 − 60 − 6 = 334.
    EXPECT_EQ(sizeLabelOrigin({380, 0, 20, 300}, box, bounds), QPointF(334, 6));
    EXPECT_EQ(sizeLabelOrigin({0, 0, 400, 30}, box, {0, 0, 400, 30}), QPointF(6, 6));
}

}  // namespace
