#include "Engine/Editor/EditorCanvasMapping.h"

#include <gtest/gtest.h>

using namespace EditorCanvasMapping;

namespace {

// A 200 × 100 image on a 240 × 140 canvas (20 pixels of backdrop margin a side).
const AnnotationCompositor::CanvasLayout padded{QSizeF(240, 140), QRectF(20, 20, 200, 100)};

TEST(EditorCanvasMappingTest, ToleranceFollowsTheWidthScale) {
    struct Case {
        double viewWidth, canvasWidth, handle, annotation;
    };
    const Case cases[] = {
        {200, 100, 11, 9},   // scale 2: 6.5 and 5.5 raised to the minimums
        {100, 100, 13, 11},  // scale 1
        {50, 100, 26, 22},   // scale 0.5
        {25, 100, 52, 44},   // scale 0.25 still divides
        {20, 100, 52, 44},   // scale 0.2: capped
        {0.1, 100, 52, 44},  // a collapsed view
        {100, 0, 13, 11},    // no canvas
        {100, -5, 13, 11},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(handleTolerance(c.viewWidth, c.canvasWidth), c.handle) << c.viewWidth << "/" << c.canvasWidth;
        EXPECT_DOUBLE_EQ(annotationTolerance(c.viewWidth, c.canvasWidth), c.annotation) << c.viewWidth;
    }
}

TEST(EditorCanvasMappingTest, ViewAndBasePixelsRoundTripThroughTheImageOrigin) {
    const QSizeF view(480, 70);  // 2 points a pixel across, 0.5 down
    EXPECT_EQ(basePixelToView(QPointF(0, 0), view, padded), QPointF(40, 10));
    EXPECT_EQ(viewToBasePixel(QPointF(40, 10), view, padded), QPointF(0, 0));
    EXPECT_EQ(viewToBasePixel(basePixelToView(QPointF(37.5, -3), view, padded), view, padded), QPointF(37.5, -3));
    // Rectangles are standardised before they are mapped.
    EXPECT_EQ(baseRectToView(QRectF(10, 10, -10, -4), view, padded), QRectF(40, 13, 20, 2));
}

TEST(EditorCanvasMappingTest, DegenerateSizesNeitherDivideByZeroNorMove) {
    // No canvas: one point a pixel.
    const AnnotationCompositor::CanvasLayout none;
    EXPECT_EQ(viewToCanvasPixel(QPointF(5, 7), QSizeF(100, 100), QSizeF()), QPointF(5, 7));
    EXPECT_EQ(basePixelToView(QPointF(5, 7), QSizeF(100, 100), none), QPointF(5, 7));
    // A collapsed view maps through the 0.0001 floor, never to infinity.
    const QPointF p = viewToCanvasPixel(QPointF(1, 1), QSizeF(0, 0), QSizeF(100, 100));
    EXPECT_DOUBLE_EQ(p.x(), 10000);
    EXPECT_DOUBLE_EQ(p.y(), 10000);
    EXPECT_EQ(scale(QSizeF(0, 0), QSizeF(100, 100)).sx, 0);
}

}  // namespace
