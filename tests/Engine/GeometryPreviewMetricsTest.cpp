/*
 * Checks how the canvas size, turn angle and fill colour of a geometry preview follow from the
 * picture's size and the pending tool settings. The input() helper fills in those settings, and
 * make() turns them into the metrics compared here. The main table uses a 100×50 picture
 * throughout, so its rows differ only in tool, angle and flags.
 */
#include "Engine/GeometryPreviewMetrics.h"

#include <gtest/gtest.h>

namespace {

const RGBAColor red{1, 0, 0, 1};
const RGBAColor blue{0, 0, 1, 0.5};

// The angle and the option go to both rotate and straighten, so the fill colour is what tells
// whose settings were used. The option means keeping the size for rotate and cropping
// automatically for straighten.
GeometryPreviewMetrics::Input input(EditorTool tool, double angle, bool option = false) {
    GeometryPreviewMetrics::Input in;
    in.tool = ActiveEditorTool::geometry(tool);
    in.rotateAngle = angle;
    in.straightenAngle = angle;
    in.rotateKeepOriginalSize = option;
    in.straightenAutoCrop = option;
    in.rotateBackground = red;
    in.straightenBackground = blue;
    return in;
}

TEST(GeometryPreviewMetricsTest, PendingTurnsChooseCanvasAngleAndFill) {
    struct Case {
        const char* name;
        GeometryPreviewMetrics::Input in;
        QSizeF canvas;
        double angle;
        RGBAColor fill;
    };
    // The 30 degrees stay pending here, so the expected angle of 0 shows that comparing overrides
    // them.
    GeometryPreviewMetrics::Input comparing = input(EditorTool::rotate, 30);
    comparing.isComparingOriginal = true;
    GeometryPreviewMetrics::Input annotation = input(EditorTool::rotate, 30);
    annotation.tool = ActiveEditorTool::annotation(AnnotationTool::arrowLine);
    // At 30 degrees the width is 100 × 0.866 + 50 × 0.5 = 111.6, rounded up to 112, and the height
    // is 50 + 43.3 = 93.3, rounded up to 94. The sign of the angle does not change these bounds.
    const Case cases[] = {
        {"rotate grows to the turned bounds", input(EditorTool::rotate, 30), QSizeF(112, 94), 30, red},
        {"rotate keeps the size", input(EditorTool::rotate, 30, true), QSizeF(100, 50), 30, red},
        {"rotate counter-clockwise", input(EditorTool::rotate, -30), QSizeF(112, 94), -30, red},
        {"a tiny rotation is none", input(EditorTool::rotate, 0.001), QSizeF(100, 50), 0, red},
        {"straighten without crop", input(EditorTool::straighten, 30), QSizeF(112, 94), 30, blue},
        {"straighten level", input(EditorTool::straighten, 0), QSizeF(100, 50), 0, blue},
        {"crop never turns", input(EditorTool::crop, 30), QSizeF(100, 50), 0, RGBAColor::transparent()},
        {"comparing shows the original", comparing, QSizeF(100, 50), 0, RGBAColor::transparent()},
        {"annotation tools", annotation, QSizeF(100, 50), 0, RGBAColor::transparent()},
    };
    for (const Case& c : cases) {
        const GeometryPreviewMetrics m = GeometryPreviewMetrics::make(QSizeF(100, 50), c.in);
        EXPECT_EQ(m.canvas, c.canvas) << c.name;
        // The comparison is exact, so a rotation of 0.001 must come back as 0 and not as a small
        // number.
        EXPECT_EQ(m.angle, c.angle) << c.name;
        EXPECT_EQ(m.fillColor, c.fill) << c.name;
    }
}

TEST(GeometryPreviewMetricsTest, AutoCroppedStraighteningShrinksWithoutFill) {
    const GeometryPreviewMetrics m = GeometryPreviewMetrics::make(QSizeF(100, 50), input(EditorTool::straighten, 10, true));
    EXPECT_LT(m.canvas.width(), 100);
    EXPECT_LT(m.canvas.height(), 50);
    EXPECT_EQ(m.angle, 10);
    // Straighten's blue is set in the input, but with the automatic crop it must not be used.
    EXPECT_EQ(m.fillColor, RGBAColor::transparent());
}

TEST(GeometryPreviewMetricsTest, RotatedBoundsRoundUpAndStayPositive) {
    // The diagonal of a 100×100 square is 141.4, hence 142. An empty size still gives 1×1.
    EXPECT_EQ(GeometryPreviewMetrics::rotatedBounds(QSizeF(100, 100), 45), QSizeF(142, 142));
    EXPECT_EQ(GeometryPreviewMetrics::rotatedBounds(QSizeF(0, 0), 45), QSizeF(1, 1));
}

}  // namespace
