/*
 * Checks how the zoom canvas places its content, limits and resets the pan, and turns wheel events
 * into panning or zooming. Time comes from a manual source, so the fading of the indicators is
 * stepped exactly and without waiting.
 */
#include "Views/Common/StudioZoomPanCanvas.h"

#include "support/fakes/ManualTimerSource.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.resize(800, 600);
        content = new QWidget;
        canvas.setContent(content);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas, hangFence(5000)));
    }
    StudioZoomPanCanvas::Configuration zoomed(QSizeF display) {
        StudioZoomPanCanvas::Configuration c;
        c.displaySize = display;
        c.isFitToWindow = false;
        return c;
    }
    // Declared before the canvas that is given it, so it is built first and destroyed last.
    ManualTimerSource time;
    StudioZoomPanCanvas canvas{nullptr, time};
    QWidget* content = nullptr;
};

TEST_F(CanvasTest, ContentIsCentredAndMovedByThePan) {
    canvas.configure(zoomed({1000, 500}));
    // Centred in 800 x 600: (800 - 1000) / 2 = -100 and (600 - 500) / 2 = 50.
    EXPECT_EQ(content->geometry(), QRect(-100, 50, 1000, 500));
    EXPECT_TRUE(canvas.canPan());
    EXPECT_FALSE(canvas.indicatorsVisible());
    canvas.applyPanDelta(500, 40);
    // Sideways the content overhangs by 100 on each side and may move 20 further, so 500 is held
    // to 120. Its height fits, so it does not move vertically.
    EXPECT_EQ(canvas.effectivePanOffset(), QPointF(120, 0));
    EXPECT_EQ(content->geometry().topLeft(), QPoint(20, 50));
    EXPECT_TRUE(canvas.indicatorsVisible());
    // They go 0.9 s after the last move of the pan.
    time.advance(std::chrono::milliseconds(500));
    canvas.applyPanDelta(-10, 0);
    // This is 1399 ms after the first move but 899 after the second, so it shows that the second
    // move restarted the delay.
    time.advance(std::chrono::milliseconds(899));
    EXPECT_TRUE(canvas.indicatorsVisible());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(canvas.indicatorsVisible());
}

TEST_F(CanvasTest, ZoomKeepsTheCentrePointAndResetsWork) {
    canvas.configure(zoomed({1000, 500}));
    canvas.applyPanDelta(100, 0);
    canvas.configure(zoomed({2000, 1000}));
    // Doubling the size doubles the offset, so the same image point stays at the centre.
    EXPECT_EQ(canvas.panOffset(), QPointF(200, 0));
    StudioZoomPanCanvas::Configuration next = zoomed({2000, 1000});
    // A changed token alone clears the pan, with the size left as it was.
    next.resetToken = 1;
    canvas.configure(next);
    EXPECT_EQ(canvas.panOffset(), QPointF(0, 0));
    EXPECT_FALSE(canvas.indicatorsVisible());
    canvas.applyPanDelta(-50, -50);
    next.isFitToWindow = true;
    canvas.configure(next);
    EXPECT_EQ(canvas.effectivePanOffset(), QPointF(0, 0));
    EXPECT_EQ(content->geometry().center(), canvas.rect().center() + QPoint(1, 1) - QPoint(1, 1));
}

TEST_F(CanvasTest, WheelOverTheCanvasPansThroughTheWindow) {
    canvas.configure(zoomed({2000, 2000}));
    const QPointF at(400, 300);
    QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event goes to the native window, so it takes Qt's own route to the widget under the
    // point.
    QApplication::sendEvent(canvas.windowHandle(), &wheel);
    EXPECT_EQ(canvas.panOffset(), QPointF(0, -14));
    double factor = 0;
    canvas.onPinchZoom = [&](double f, bool) { factor = f; };
    QWheelEvent zoom(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.windowHandle(), &zoom);
    EXPECT_GT(factor, 1.15);
}

}  // namespace
