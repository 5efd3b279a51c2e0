/*
 * Drives the straighten overlay with synthetic mouse events and checks both the line it reports
 * and the angle the editor makes of it. The fixture loads a 400 by 300 image, selects the tool and
 * gives the overlay the same size. A finished line goes through onCommitLine, which records the
 * points and then passes them to the view model. The last test leaves the mouse aside and looks at
 * painted pixels.
 */
#include "Views/Editor/StraightenOverlayView.h"

#include "PointerEvents.h"
#include "State/Editor/EditorTestSupport.h"
#include "Views/Common/StudioTheme.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class StraightenOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(400, 300, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::black);
        vm.loadImage(image, QStringLiteral("level"), std::nullopt);
        vm.setSelectedTool(EditorTool::straighten);
        overlay.resize(400, 300);
        overlay.onCommitLine = [this](QPointF start, QPointF end) {
            commits.emplace_back(start, end);
            vm.applyStraightenFromLine(start, end);
        };
        overlay.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay, hangFence(5000)));
    }
    // A line of the given length falling `degrees` to the right (y down).
    static QPointF along(QPointF from, double degrees, double length) {
        // Widget y grows downwards, so a positive angle falls: 5 degrees over 200 points from
        // (100, 100) ends near (299.2, 117.4).
        const double t = degrees * M_PI / 180;
        return from + QPointF(std::cos(t), std::sin(t)) * length;
    }
    EditorTestSupport::EditorFixture editor;
    // Refers into the fixture object above, so it must stay declared after it.
    EditorViewModel& vm = editor.editor;
    StraightenOverlayView overlay;
    std::vector<std::pair<QPointF, QPointF>> commits;
};

TEST_F(StraightenOverlayTest, DrawnLinesAddTheirCorrection) {
    struct Case {
        QPointF from;
        QPointF to;
        double angleAfter;
    };
    // The cases share one view model and build on each other, so their order matters. 92 degrees
    // is 2 past plumb and takes -10 to -12; a line rising 40 adds 40 and gives 28; the same again
    // would make 68 and stops at 45.
    const QPointF a(100, 100);
    const Case cases[] = {
        {a, along(a, 5, 200), -5.0},    // falling 5° to the right
        {along(a, 5, 200), a, -10.0},   // the same line drawn back adds the same again
        {a, along(a, 92, 150), -12.0},  // nearly plumb
        {a, along(a, -40, 100), 28.0},  // rising: a positive correction
        {a, along(a, -40, 100), 45.0},  // the sum is limited
    };
    for (const Case& c : cases) {
        PointerEvents::press(overlay, c.from);
        // Half of the shortest line is still 50 points, well past the drawing threshold, so a line
        // must exist before the release.
        PointerEvents::move(overlay, (c.from + c.to) / 2);
        ASSERT_TRUE(overlay.line());
        EXPECT_EQ(overlay.line()->first, c.from);
        PointerEvents::move(overlay, c.to);
        PointerEvents::release(overlay, c.to);
        EXPECT_FALSE(overlay.line());
        ASSERT_FALSE(commits.empty());
        EXPECT_EQ(commits.back(), std::pair(c.from, c.to));  // the points as received
        EXPECT_DOUBLE_EQ(vm.straightenAngle(), c.angleAfter);
    }
}

TEST_F(StraightenOverlayTest, PressesUnderSixPointsDrawNothing) {
    PointerEvents::press(overlay, {100, 100});
    PointerEvents::move(overlay, {105.9, 100});
    EXPECT_FALSE(overlay.line());
    PointerEvents::release(overlay, {105.9, 100});
    EXPECT_TRUE(commits.empty());

    // Out and back within 2 points: a line that corrects nothing.
    PointerEvents::press(overlay, {100, 100});
    // This move passes the threshold and starts a line. Coming back to about 1.4 points from the
    // start does not cancel it: the line is still committed, but the angle stays 0.
    PointerEvents::move(overlay, {140, 120});
    PointerEvents::move(overlay, {101, 101});
    PointerEvents::release(overlay, {101, 101});
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(vm.straightenAngle(), 0);
}

TEST_F(StraightenOverlayTest, GridOnlyLetsThePointerThrough) {
    overlay.setAllowHorizonLineDrag(false);
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget card;
    card.resize(400, 300);
    // On a plain black card, a pixel that is not black was painted by the grid.
    card.setAutoFillBackground(true);
    card.setPalette(QPalette(Qt::black));
    StraightenOverlayView grid(&card);
    grid.setAllowHorizonLineDrag(false);
    grid.setGeometry(0, 0, 400, 300);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card, hangFence(5000)));
    QImage shot = card.grab().toImage();
    // The centre line in the accent colour, the others in faint white, nothing between them.
    const QColor accent = StudioTheme::accent(&grid);
    // x = 200 is the middle of 400, x = 40 a tenth of it and x = 60 halfway between two tenths. y
    // = 50 keeps clear of the horizontal tenths of 300, at 30 and 60.
    const QColor centre = shot.pixelColor(200, 50);
    EXPECT_GT(centre.blue() - centre.red(), 20);
    EXPECT_GT(accent.blue(), accent.red());
    const QColor tenth = shot.pixelColor(40, 50);
    EXPECT_GT(tenth.red(), 5);
    EXPECT_EQ(tenth.red(), tenth.blue());
    EXPECT_EQ(shot.pixelColor(60, 50), QColor(Qt::black));
    grid.setShowGrid(false);
    shot = card.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 50), QColor(Qt::black));
}

}  // namespace
