/*
 * Checks how a pending rotate or straighten changes the canvas, and how a canvas point is traced
 * back to an image pixel. The Metrics computed from the image size and the pending turn are what
 * imagePoint then uses to undo that turn. Expected points come from hand-worked corners or a
 * forward rotation written in the test.
 */
#include "Engine/Editor/GeometryPreview.h"

#include "Engine/EditorProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace GeometryPreview;

namespace {

const RGBAColor fill{0.2, 0.4, 0.6, 1};

TEST(GeometryPreviewTest, MetricsOfEachPendingTurn) {
    using Tool = Pending::Tool;
    const QSizeF image(100, 50);
    struct Case {
        const char* name;
        Pending pending;
        Metrics expected;
    };
    // At 30° the width is 100·cos 30° + 50·sin 30° ≈ 111.6 and the height about 93.3; both round
    // up, giving 112 × 94 for either sign of the angle.
    const Case cases[] = {
        {"no pending turn", {Tool::none, 30, false, false, fill}, {image, 0, RGBAColor::transparent()}},
        {"rotate grows to the turned bounds", {Tool::rotate, 30, false, false, fill}, {QSizeF(112, 94), 30, fill}},
        {"rotate keeping the size", {Tool::rotate, 30, true, false, fill}, {image, 30, fill}},
        {"a turn of 0.001° or less is none", {Tool::rotate, 0.001, false, false, fill}, {image, 0, fill}},
        {"straighten without auto-crop", {Tool::straighten, -30, false, false, fill}, {QSizeF(112, 94), -30, fill}},
        {"straighten with auto-crop has no fill",
         {Tool::straighten, 10, false, true, fill},
         {EditorProcessor::inscribedCropSize(100, 50, 10), 10, RGBAColor::transparent()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics(image, c.pending), c.expected);
    }
    // An empty image still gets bounds of one pixel a side.
    EXPECT_EQ(rotatedBounds(QSizeF(0, 0), 30), QSizeF(1, 1));
}

TEST(GeometryPreviewTest, CanvasPointsMapBackThroughTheTurn) {
    // A clockwise quarter turn puts the image's bottom-left corner at the canvas's top-left.
    const Metrics quarter{QSizeF(100, 200), 90, {}};
    // From the canvas centre (50, 100) this point lies at (-50, -100); undoing the turn gives
    // (-100, 50), and adding the image centre (100, 50) gives (0, 100).
    const QPointF corner = imagePoint({0, 0}, quarter, QSizeF(200, 100));
    EXPECT_NEAR(corner.x(), 0, 1e-9);
    EXPECT_NEAR(corner.y(), 100, 1e-9);
    const QPointF topRight = imagePoint({100, 0}, quarter, QSizeF(200, 100));
    EXPECT_NEAR(topRight.x(), 0, 1e-9);
    EXPECT_NEAR(topRight.y(), 0, 1e-9);

    // The round trip of a turn by 30° on the enlarged canvas.
    const QSizeF image(100, 50);
    const Metrics turned = metrics(image, {Pending::Tool::rotate, 30, false, false, {}});
    const QPointF p(80, 10);
    const double t = 30 * M_PI / 180;
    const QPointF d = p - QPointF(50, 25);
    // With y pointing down this turns clockwise; (56, 47) is the centre of the 112 × 94 canvas.
    const QPointF shown =
        QPointF(d.x() * std::cos(t) - d.y() * std::sin(t), d.x() * std::sin(t) + d.y() * std::cos(t)) + QPointF(56, 47);
    const QPointF back = imagePoint(shown, turned, image);
    EXPECT_NEAR(back.x(), p.x(), 1e-9);
    EXPECT_NEAR(back.y(), p.y(), 1e-9);

    // Without a turn the point is the same pixel.
    EXPECT_EQ(imagePoint({7, 9}, metrics(image, {}), image), QPointF(7, 9));
}

}  // namespace
