/*
 * Checks the arithmetic of a crop rectangle laid over an image: resizing by a handle with or
 * without a locked ratio, moving, finding the handle under a point, and placing and wording the
 * size label. Resizing and moving work on rectangles normalised so that 0 to 1 spans the image,
 * while handles, zone and label use display units. A resize takes its drag as fractions, whereas a
 * move takes it in display units and divides by the bounds.
 */
#include "Models/Editor/CropOverlayGeometry.h"

#include <gtest/gtest.h>

using namespace CropOverlayGeometry;

namespace {

// Compares field by field with a tolerance, since sums such as 0.2 + 0.4 are not exact in binary.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << "height";
}

// The drag dx, dy is in fractions of the image. The ratio is pixel width over pixel height, and no
// value means free resizing. It needs the image size to become a normalised ratio k = ratio ×
// height / width: 1:1 on 2000 × 1000 gives k = 0.5, so a width of 0.3 goes with a height of 0.6.
struct ResizeCase {
    const char* name;
    QRectF base;
    Handle handle;
    double dx;
    double dy;
    std::optional<double> ratio;
    QSizeF image;
    QRectF expected;
};

// A free edge stops 0.03 short of the opposite one: with the right side at 0.6, left ends at 0.57.
// A locked corner follows dx and shrinks to the room left: width 0.5 would need height 1.0, but
// 0.8 is free below, so it becomes 0.4 × 0.8. A locked edge grows the other axis about its centre,
// then shifts it inside: centred on 0.875, a width of 0.5 would end at 1.125, so x becomes 0.5.
TEST(CropOverlayGeometryTest, ResizedRectFreeAndLocked) {
    const QSizeF wide(2000, 1000);
    const ResizeCase cases[] = {
        {"free left past the right edge keeps the minimum side",
         {0.2, 0.2, 0.4, 0.4},
         Handle::left,
         0.9,
         0,
         {},
         wide,
         {0.57, 0.2, 0.03, 0.4}},
        {"free bottom past the top edge",
         {0.2, 0.2, 0.4, 0.4},
         Handle::bottom,
         0,
         -0.9,
         {},
         wide,
         {0.2, 0.2, 0.4, 0.03}},
        {"free top-right moves two edges independently",
         {0.2, 0.2, 0.4, 0.4},
         Handle::topRight,
         0.1,
         -0.1,
         {},
         wide,
         {0.2, 0.1, 0.5, 0.5}},
        {"free edges stop at the image",
         {0.2, 0.2, 0.4, 0.4},
         Handle::bottomRight,
         0.9,
         0.9,
         {},
         wide,
         {0.2, 0.2, 0.8, 0.8}},
        {"lock with an empty image is free",
         {0.2, 0.2, 0.4, 0.4},
         Handle::right,
         0.1,
         0,
         1.0,
         QSizeF(0, 100),
         {0.2, 0.2, 0.5, 0.4}},
        {"corner ignores the vertical drag (1:1 on 2:1 is k 0.5)",
         {0.2, 0.2, 0.3, 0.6},
         Handle::bottomRight,
         0,
         0.2,
         1.0,
         wide,
         {0.2, 0.2, 0.3, 0.6}},
        {"corner growth stops at the bottom",
         {0.2, 0.2, 0.3, 0.6},
         Handle::bottomRight,
         0.2,
         0,
         1.0,
         wide,
         {0.2, 0.2, 0.4, 0.8}},
        {"top-left keeps the bottom-right corner",
         {0.2, 0.2, 0.3, 0.6},
         Handle::topLeft,
         -0.1,
         0.5,
         1.0,
         wide,
         {0.1, 0.0, 0.4, 0.8}},
        {"corner wider than the room uses the height room",
         {0.5, 0.5, 0.2, 0.2},
         Handle::topLeft,
         -0.9,
         0,
         1.0,
         QSizeF(1000, 1000),
         {0.0, 0.0, 0.7, 0.7}},
        {"top edge centres and is pushed back from the right side",
         {0.8, 0.2, 0.15, 0.3},
         Handle::top,
         0,
         -0.2,
         2.0,
         wide,
         {0.5, 0.0, 0.5, 0.5}},
        {"bottom edge keeps the top", {0.4, 0.2, 0.2, 0.2}, Handle::bottom, 0, 0.2, 2.0, wide, {0.3, 0.2, 0.4, 0.4}},
        {"right edge centres vertically",
         {0.1, 0.4, 0.2, 0.2},
         Handle::right,
         0.7,
         0,
         2.0,
         wide,
         {0.1, 0.05, 0.9, 0.9}},
        {"left edge keeps the right side",
         {0.5, 0.4, 0.2, 0.2},
         Handle::left,
         -0.2,
         0,
         2.0,
         wide,
         {0.3, 0.3, 0.4, 0.4}},
        {"edge span never exceeds the image",
         {0.1, 0.1, 0.8, 0.8},
         Handle::bottom,
         0,
         0.1,
         4.0,
         wide,
         {0.0, 0.1, 1.0, 0.5}},
    };
    for (const ResizeCase& c : cases) {
        // Failures are raised inside expectRect, so the trace is what tells which case they belong
        // to.
        SCOPED_TRACE(c.name);
        expectRect(resizedRect(c.base, c.handle, c.dx, c.dy, c.ratio, c.image), c.expected);
    }
}

TEST(CropOverlayGeometryTest, LockedResultsKeepTheRatio) {
    // k = 0.5: a normalised width of 0.3 goes with a height of 0.6, whatever the handle.
    for (const Handle handle : MarqueeGeometry::allHandles) {
        // The base of 0.2 × 0.4 already has k = 0.5, and both drag axes are non-zero so that each
        // handle has something to follow.
        const QRectF r = resizedRect({0.3, 0.1, 0.2, 0.4}, handle, 0.05, 0.05, 1.0, QSizeF(2000, 1000));
        EXPECT_NEAR(r.width() / r.height(), 0.5, 1e-9) << int(handle);
        EXPECT_GE(r.left(), 0);
        // The upper limits allow for rounding when an edge is computed as position plus size.
        EXPECT_LE(r.right(), 1 + 1e-12);
        EXPECT_LE(r.bottom(), 1 + 1e-12);
    }
}

TEST(CropOverlayGeometryTest, MoveStopsAtTheSidesAndKeepsTheSize) {
    const QRectF start(0.5, 0.5, 0.3, 0.3);
    const QSizeF bounds(400, 200);
    // 300 / 400 is 0.75, which would put x at 1.25; it stops at 1 − 0.3 = 0.7. Upwards, −150 / 200
    // stops at 0.
    expectRect(movedRect(start, {300, -150}, bounds), {0.7, 0.0, 0.3, 0.3});
    // Always from the start: coming back, it leaves the side only once back where it touched.
    expectRect(movedRect(start, {100, 0}, bounds), {0.7, 0.5, 0.3, 0.3});
    expectRect(movedRect(start, {40, 0}, bounds), {0.6, 0.5, 0.3, 0.3});
    expectRect(movedRect(start, {-60, 0}, bounds), {0.35, 0.5, 0.3, 0.3});
    // A zero-width bound cannot turn the drag into a fraction, so the start comes back unchanged
    // on both axes.
    EXPECT_EQ(movedRect(start, {50, 50}, QSizeF(0, 200)), start);
}

TEST(CropOverlayGeometryTest, HandlesZoneAndLabel) {
    const QRectF r(100, 100, 200, 100);
    EXPECT_EQ(handleAt({100, 100}, r), Handle::topLeft);
    // The grab area is a square reaching 12 each way from the handle's point. Here the point is 11
    // off on both axes from the top middle (200, 100); 12 to the left still hits below, and 12.1
    // above misses.
    EXPECT_EQ(handleAt({211, 89}, r), Handle::top);
    EXPECT_EQ(handleAt({311, 211}, r), Handle::bottomRight);
    EXPECT_EQ(handleAt({88, 150}, r), Handle::left);
    EXPECT_EQ(handleAt({150, 150}, r), std::nullopt);
    EXPECT_EQ(handleAt({100, 87.9}, r), std::nullopt);
    // On a tiny rectangle every grab square overlaps: the last handle lies on top.
    EXPECT_EQ(handleAt({105, 105}, QRectF(100, 100, 10, 10)), Handle::left);

    // Sides under 4 are raised to 4 while the top-left corner stays put.
    EXPECT_EQ(zoneRect(QRectF(10, 10, 2, 1)), QRectF(10, 10, 4, 4));
    EXPECT_EQ(zoneRect(r), r);
    EXPECT_EQ(handleShapeSize(Handle::top), QSizeF(20, 6));
    EXPECT_EQ(handleShapeSize(Handle::left), QSizeF(6, 20));
    EXPECT_EQ(handleShapeSize(Handle::bottomLeft), QSizeF(11, 11));

    // The label goes 6 right of the rectangle's left edge and 26 above its top: 30 − 26 = 4 just
    // fits. From 28 it would land at 2, so it moves to 8 below the top edge instead.
    EXPECT_EQ(sizeLabelOrigin(QRectF(50, 30, 10, 10), 600), QPointF(56, 4));
    EXPECT_EQ(sizeLabelOrigin(QRectF(50, 28, 10, 10), 600), QPointF(56, 36));
    // x is held to 110 less than the width, 560 − 110 = 450, and to at least 4; the lower limit
    // wins when the width is too small for both.
    EXPECT_EQ(sizeLabelOrigin(QRectF(500, 100, 10, 10), 560), QPointF(450, 74));
    EXPECT_EQ(sizeLabelOrigin(QRectF(-10, 100, 10, 10), 560), QPointF(4, 74));
    EXPECT_EQ(sizeLabelOrigin(QRectF(0, 0, 10, 10), 100), QPointF(4, 8));

    // 0.5 × 101 = 50.5 rounds up to 51, and 0.1 of a pixel is raised to 1.
    EXPECT_EQ(sizeLabelText({0, 0, 0.5, 0.0001}, QSizeF(101, 1000)), QStringLiteral("51 × 1 px"));
    EXPECT_EQ(pixelSize({0, 0, 1, 1}, QSizeF(0, 0)), QSize(1, 1));
}

}  // namespace
