/*
 * Checks the arithmetic behind drawing, moving, resizing and magnifying a selection. The functions
 * take points, rectangles and bounds and return new values, clamped to the bounds unless a minimum
 * size takes precedence. ZoomViewport ties a content point to a view point at a given scale; its
 * two mappings must undo each other, and its backdrop frame must agree with them, or the magnified
 * picture would drift away from the pointer.
 */
#include "Models/Capture/CaptureSelectionGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace G = CaptureSelectionGeometry;

namespace {

void expectRect(const QRectF& actual, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(actual.x(), x);
    EXPECT_DOUBLE_EQ(actual.y(), y);
    EXPECT_DOUBLE_EQ(actual.width(), w);
    EXPECT_DOUBLE_EQ(actual.height(), h);
}

const QRectF screen(0, 0, 1000, 800);

}  // namespace

TEST(CaptureSelectionGeometryTest, DragRect) {
    // A square takes the larger distance as its side and each axis keeps its own direction: from
    // (100, 100) to (40, 130) the deltas are -60 and 30, so the side is 60, going left and down.
    // Centred shapes grow both ways, so deltas of 10 and -5 give a side of 20 around the origin.
    const struct {
        QPointF origin, current;
        bool square, centred;
        QRectF expected;
    } cases[] = {
        {{100, 100}, {40, 130}, true, false, {40, 100, 60, 60}},
        {{100, 100}, {110, 95}, true, true, {90, 90, 20, 20}},
        {{100, 100}, {130, 160}, false, false, {100, 100, 30, 60}},
        {{100, 100}, {100, 120}, true, false, {100, 100, 20, 20}},  // zero delta counts as positive
        {{10, 10}, {40, 20}, false, true, {0, 0, 40, 20}},          // centred shape cut at the edge
        {{990, 790}, {1100, 900}, false, false, {990, 790, 10, 10}},
        {{50, 50}, {50, 50}, false, false, {50, 50, 0, 0}},
        {{1200, 100}, {1300, 200}, false, false, {1200, 100, 0, 0}},  // wholly outside
    };
    for (const auto& c : cases) {
        const QRectF r = G::dragRect(c.origin, c.current, c.square, c.centred, screen);
        expectRect(r, c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
    }
}

TEST(CaptureSelectionGeometryTest, TranslateAndResizeStayInBounds) {
    const QRectF bounds(0, 0, 200, 100);
    // A rectangle wider than the bounds cannot fit, so it stays at the left edge and keeps its
    // width.
    expectRect(G::translatedRect({0, 0, 300, 50}, {40, 10}, bounds), 0, 10, 300, 50);
    expectRect(G::translatedRect({150, 20, 30, 30}, {40, -50}, bounds), 170, 0, 30, 30);
    expectRect(G::translatedRect({50, 20, 30, 30}, {-1, 2}, bounds), 49, 22, 30, 30);

    const QRectF rect(100, 50, 50, 30);
    expectRect(G::resizeBottomRight(rect, -1000, 5, 8, bounds), 100, 50, 8, 35);
    expectRect(G::resizeBottomRight(rect, 500, 500, 8, bounds), 100, 50, 100, 50);
    expectRect(G::resizeBottomRight({196, 50, 4, 4}, 0, 0, 8, bounds), 196, 50, 8, 8);  // minimum beats bounds
    // The right edge stays at 150, so the left one stops at 150 - 8 = 142.
    expectRect(G::resizeTopLeft(rect, 1000, 0, 8, bounds), 142, 50, 8, 30);
    expectRect(G::resizeTopLeft(rect, -500, -500, 8, bounds), 0, 0, 150, 80);
    // Keeping the right edge at 4 would put the left one at -4, outside the bounds; the left edge
    // stays at 0 and the right one moves to 8 instead.
    expectRect(G::resizeTopLeft({0, 0, 4, 4}, 0, 0, 8, bounds), 0, 0, 8, 8);
}

TEST(CaptureSelectionGeometryTest, PointerPrecisionAndNudges) {
    const QPointF moved = G::precisionAdjustedPoint({100, 100}, {8, -4}, true, G::precisionSlowFactor, screen);
    EXPECT_EQ(moved, QPointF(102, 99));
    EXPECT_EQ(G::precisionAdjustedPoint({990, 5}, {50, -50}, false, 0.25, screen), QPointF(1000, 0));

    // The first flag wins over the second. The second alone steps by one pixel, 1 / scale, with a
    // scale under 1 counted as 1.
    EXPECT_EQ(G::nudgeStep(true, true, 2), 10);
    EXPECT_DOUBLE_EQ(G::nudgeStep(false, true, 3), 1.0 / 3);
    EXPECT_EQ(G::nudgeStep(false, true, 0.5), 1);
    EXPECT_EQ(G::nudgeStep(false, false, 2), 1);
}

TEST(CaptureSelectionGeometryTest, MagnifierRegion) {
    using R = G::MagnifierBrightRegion;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(G::magnifierBrightRegion({10, 10}, {10, 10}), R::topLeft);
    EXPECT_EQ(G::magnifierBrightRegion({10, 10}, {5, 20}), R::topRight);
    EXPECT_EQ(G::magnifierBrightRegion({10, 10}, {20, 5}), R::bottomLeft);
    EXPECT_EQ(G::magnifierBrightRegion({10, 10}, {5, 5}), R::bottomRight);
    // Comparisons with NaN are false, so this falls through to bottomRight, although y = 20 with a
    // smaller x gives topRight above.
    EXPECT_EQ(G::magnifierBrightRegion({10, 10}, {nan, 20}), R::bottomRight);
}

TEST(CaptureSelectionGeometryTest, ZoomViewport) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Scales are held between 2 and 6, and NaN ends up at 6.
    EXPECT_EQ(G::ZoomViewport::anchored({500, 400}, {500, 400}, 10, screen).scale, 6);
    EXPECT_EQ(G::ZoomViewport::anchored({500, 400}, {500, 400}, 1, screen).scale, 2);
    EXPECT_EQ(G::ZoomViewport::anchored({500, 400}, {500, 400}, nan, screen).scale, 6);

    // In the middle the content point stays under the view point; at the edge the view is clamped.
    const auto middle = G::ZoomViewport::anchored({500, 400}, {500, 400}, 4, screen);
    // At scale 4 the view point lies 500 / 4 = 125 and 400 / 4 = 100 from the content origin,
    // hence 500 - 125 and 400 - 100.
    EXPECT_EQ(middle.contentOrigin, QPointF(375, 300));
    EXPECT_EQ(middle.contentToView(QPointF(500, 400)), QPointF(500, 400));
    const auto corner = G::ZoomViewport::anchored({995, 5}, {100, 700}, 2, screen);
    // Unclamped, this would be 995 - 100 / 2 = 945 and 5 - 700 / 2 = -345. Only 500 × 400 of
    // content is visible at scale 2, so x may not exceed 500.
    EXPECT_EQ(corner.contentOrigin, QPointF(500, 0));

    // Bounds that do not start at zero show up a mapping that forgets to take their origin into
    // account.
    const QRectF bounds(100, 50, 1000, 800);
    const auto zoomed = G::ZoomViewport::anchored({600, 450}, {300, 200}, 3, bounds);
    for (const QPointF p : {QPointF(100, 50), QPointF(640.5, 333.25), QPointF(1100, 850)}) {
        const QPointF back = zoomed.viewToContent(zoomed.contentToView(p));
        EXPECT_NEAR(back.x(), p.x(), 1e-9);
        EXPECT_NEAR(back.y(), p.y(), 1e-9);
    }
    const QRectF inView = zoomed.contentToView(QRectF(600, 450, 10, 20));
    EXPECT_EQ(inView.size(), QSizeF(30, 60));
    const QRectF backdrop = zoomed.backdropFrame();
    EXPECT_EQ(backdrop.size(), QSizeF(3000, 2400));
    // The backdrop places each content point where contentToView says.
    EXPECT_EQ(backdrop.topLeft() + QPointF(600 - 100, 450 - 50) * 3, zoomed.contentToView(QPointF(600, 450)));

    const auto rezoomed = zoomed.zooming(5, {600, 450}, {300, 200});
    // Zooming again must equal a fresh anchoring in the same bounds, so nothing from the earlier
    // scale carries over.
    EXPECT_EQ(rezoomed, G::ZoomViewport::anchored({600, 450}, {300, 200}, 5, bounds));
    EXPECT_FALSE(rezoomed == zoomed);
}
