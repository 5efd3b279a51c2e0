/*
 * Checks the polygon work behind collage cells: winding, removal of needless points, insetting for
 * the gaps, rounded outlines and overlay shapes. Coordinates have y growing downwards, so a
 * positive area means clockwise on screen. Outlines are QPainterPath objects, tested by asking
 * whether chosen points lie inside or by reading back their elements. Many cases are degenerate on
 * purpose, since thin cells, sharp corners and oversized radii must still give a usable shape.
 */
#include "Models/Collage/CollageGeometry.h"
#include "Models/Collage/CollageLayoutGraph.h"

#include <gtest/gtest.h>

#include <cmath>

using CollageGeometry::Polygon;

namespace {

void expectPolygonNear(const Polygon& actual, const Polygon& expected, double tolerance = 1e-9) {
    // Fatal, so the loop below cannot index past the shorter polygon. It leaves only this helper;
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << i;
    }
}

// The points where the path's elements end (moves, lines, curve ends), in order.
Polygon pathPoints(const QPainterPath& path) {
    Polygon points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Qt stores a cubic curve as one CurveToElement and two CurveToDataElements: first control
        // point, second control point, end. Only the last data element of a run is a point on the
        // outline, and the next curve starts with another type, which ends the run.
        const bool curveEnd =
            e.type == QPainterPath::CurveToDataElement &&
            (i + 1 == path.elementCount() || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || curveEnd) {
            points.append(QPointF(e.x, e.y));
        }
    }
    return points;
}

}  // namespace

TEST(CollageGeometryTest, AreaWindingAndCollinearCleaning) {
    const Polygon square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon reversed(square.rbegin(), square.rend());
    EXPECT_DOUBLE_EQ(CollageGeometry::signedAreaTopLeft(square), 100);
    EXPECT_DOUBLE_EQ(CollageGeometry::signedAreaTopLeft(reversed), -100);
    EXPECT_EQ(CollageGeometry::ensureClockwiseTopLeft(reversed), square);
    // Two points enclose nothing, so the area is 0.
    EXPECT_EQ(CollageGeometry::signedAreaTopLeft({{0, 0}, {1, 1}}), 0);

    struct Case {
        const char* name;
        Polygon input;
        Polygon expected;
    };
    // A point goes when the outline runs straight on through it, but stays when the direction
    // reverses, as at the spike. In the last case the two ends reverse and stay while the middle
    // points go; two points are no polygon, so the input comes back whole.
    const Case cases[] = {
        {"nearly straight point",
         {{0, 0}, {5, 0.001}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"spike stays", {{0, 0}, {10, 0}, {5, 0}, {5, 10}}, {{0, 0}, {10, 0}, {5, 0}, {5, 10}}},
        {"repeated corner loses both copies",
         {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 10}, {0, 10}}},
        {"two left gives the input", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CollageGeometry::stripCollinear(c.input, 0.003), c.expected) << c.name;
}

TEST(CollageGeometryTest, InsetKeepsBorderSidesAndFallsBack) {
    const QRectF content(24, 24, 1952, 1952);
    const Polygon left{{24, 24}, {1000, 24}, {1000, 1976}, {24, 1976}};
    // Only the side at x = 1000 is a divider and moves, by half the spacing of 20. The other three
    // lie on the content border and stay.
    expectPolygonNear(CollageGeometry::insetPolygon(left, content, 20), {{24, 24}, {990, 24}, {990, 1976}, {24, 1976}});
    EXPECT_EQ(CollageGeometry::insetPolygon(left, content, 0.25), left);

    // 20 wide between two dividers with spacing 40: full and 60 % leave nothing, 30 % (6 a side) fits.
    const Polygon thin{{100, 24}, {120, 24}, {120, 1976}, {100, 1976}};
    expectPolygonNear(CollageGeometry::insetPolygon(thin, content, 40),
                      {{106, 24}, {114, 24}, {114, 1976}, {106, 1976}});

    // A sharp wedge: the corner moves no more than 4.5 half gaps.
    const Polygon wedge{{200, 200}, {1200, 200 + 1000 * std::tan(10 * M_PI / 180)}, {1200, 200}};
    // The wedge is listed counter-clockwise and has to be turned first. Its 10° corner would
    // otherwise move 10 / sin 5°, about 115, which is far more than the 45 allowed.
    const Polygon inset = CollageGeometry::insetPolygon(CollageGeometry::ensureClockwiseTopLeft(wedge), content, 20);
    ASSERT_EQ(inset.size(), 3);
    for (const QPointF& corner : inset) {
        // Turning the polygon changes the order of its corners, so each one is compared with the
        // nearest original, not with the one at the same index.
        double nearest = 1e9;
        for (const QPointF& original : wedge)
            nearest = std::min(nearest, std::hypot(corner.x() - original.x(), corner.y() - original.y()));
        EXPECT_LE(nearest, 4.5 * 10 + 1e-9);
    }
}

TEST(CollageGeometryTest, RoundedOutlinesAndOverlayShapes) {
    // 100 × 10: every corner gets 0.42 × 10.
    const Polygon flat{{0, 0}, {100, 0}, {100, 10}, {0, 10}};
    const QPainterPath rounded = CollageGeometry::roundedPolygonPath(flat, 16);
    EXPECT_NEAR(rounded.boundingRect().width(), 100, 1e-6);
    EXPECT_TRUE(rounded.contains(QPointF(50, 5)));
    EXPECT_FALSE(rounded.contains(QPointF(0.5, 0.5)));  // cut off by the 4.2 arc
    EXPECT_TRUE(rounded.contains(QPointF(1.6, 1.6)));   // inside the 4.2 arc, outside a 16 one
    // A radius this small leaves plain corners: one move and four lines, the last closing the
    // outline. A single curve would add three elements.
    EXPECT_EQ(CollageGeometry::roundedPolygonPath(flat, 0.4).elementCount(), 5);
    EXPECT_EQ(CollageGeometry::roundedPolygonPath(flat, -3), CollageGeometry::roundedPolygonPath(flat, 0));
    EXPECT_TRUE(CollageGeometry::roundedPolygonPath({{0, 0}, {1, 1}}, 4).isEmpty());

    const QRectF square(0, 0, 100, 100);
    const Polygon hexagon = pathPoints(CollageGeometry::overlayShapePath(CollageOverlayShape::hexagon, square, -10, 0));
    ASSERT_GE(hexagon.size(), 6);
    // Corner radius 4 rounds every corner; the outline passes the top corner's arc near (50, 0).
    const QPainterPath hex = CollageGeometry::overlayShapePath(CollageOverlayShape::hexagon, square, 0, 0);
    EXPECT_NEAR(hex.boundingRect().top(), 0, 1.5);
    // The hexagon stands on a corner, so its right side is vertical at 50 + 50 × cos 30° = 93.30,
    // and rounding the corners does not move it.
    EXPECT_NEAR(hex.boundingRect().right(), 93.30, 0.01);
    EXPECT_TRUE(hex.contains(QPointF(50, 50)));

    struct RadiusCase {
        double cornerRadius;
        double expected;
    };
    // The radius is held between 6 and 45 for a side of 100. On the diagonal an arc of radius r
    // crosses at about 0.29 r from the corner in x and y, so 0.25 r must be outside and 0.35 r
    // inside.
    for (const RadiusCase& c : {RadiusCase{16, 16}, RadiusCase{0, 6}, RadiusCase{200, 45}}) {
        const QPainterPath path =
            CollageGeometry::overlayShapePath(CollageOverlayShape::roundedSquare, square, c.cornerRadius, 0);
        // The outline leaves the top edge where the corner's arc starts.
        EXPECT_FALSE(path.contains(QPointF(c.expected * 0.25, c.expected * 0.25))) << c.cornerRadius;
        EXPECT_TRUE(path.contains(QPointF(c.expected * 0.35, c.expected * 0.35))) << c.cornerRadius;
    }

    const QPainterPath heart = CollageGeometry::overlayShapePath(CollageOverlayShape::heart, square, 0, 0);
    const Polygon heartPoints = pathPoints(heart);
    // Six curves give the starting point and six ends, the last one back at the start. With a side
    // of 100 the coordinates read as percentages.
    expectPolygonNear(heartPoints.mid(0, 7), {{50, 94}, {4, 35}, {28, 8}, {50, 24}, {72, 8}, {96, 35}, {50, 94}}, 1e-9);
    EXPECT_DOUBLE_EQ(heart.elementAt(1).x, 24);  // the first control point comes first
    EXPECT_DOUBLE_EQ(heart.elementAt(1).y, 74);
    EXPECT_TRUE(heart.contains(QPointF(50, 60)));
    EXPECT_FALSE(heart.contains(QPointF(50, 15)));  // the notch
    const QPainterPath flippedHeart = CollageGeometry::overlayShapePath(CollageOverlayShape::heart, square, 0, 0, 100);
    // The last argument mirrors y within that height: the tip at 94 moves to 100 - 94 = 6.
    EXPECT_EQ(QPointF(flippedHeart.elementAt(0).x, flippedHeart.elementAt(0).y), QPointF(50, 6));

    const CollageOverlayRegion overlay{3, CollageOverlayShape::circle, {0.5, 0.5}, 0.2};
    // The radius is a fraction of the shorter side, 0.2 × 200 = 40, so the circle stays round in a
    // wide canvas. Around the centre (200, 100) that gives 160 and 60.
    EXPECT_EQ(CollageLayoutGraph::overlayRect(overlay, QRectF(0, 0, 400, 200)), QRectF(160, 60, 80, 80));
}
