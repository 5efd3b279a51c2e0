#include "Views/Capture/PinnedImageManager.h"
#include "Views/Capture/PinnedImagePanel.h"
#include "support/fakes/FakeClipboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage image(QSize size) {
    QImage result(size, QImage::Format_RGBA8888_Premultiplied);
    result.fill(Qt::darkMagenta);
    return result;
}

struct Reports {
    int closedImages = 0;
    int openedInEditor = 0;
};

void watch(PinnedImageManager& pins, Reports& reports) {
    pins.onCloseImage = [&reports](const QImage&) { ++reports.closedImages; };
    pins.onOpenInEditor = [&reports](const QImage&) { ++reports.openedInEditor; };
}

}  // namespace

TEST(PinnedImageManagerTest, PinsCascadeAndKeysCloseOrEdit) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    Reports reports;
    watch(pins, reports);
    const QUuid first = pins.pin(image(QSize(200, 100)), std::nullopt);
    const QUuid second = pins.pin(image(QSize(200, 100)), std::nullopt);
    const qreal scale = std::max(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
    EXPECT_EQ(pins.panel(first)->size(), QSize(int(std::max(std::round(200 / scale), 80.0)), int(std::max(std::round(100 / scale), 60.0))));
    EXPECT_EQ(pins.panel(second)->pos() - pins.panel(first)->pos(), QPoint(24, 24));

    QTest::keyClick(pins.panel(first), Qt::Key_Escape);
    EXPECT_EQ(pins.pinCount(), 1);
    EXPECT_EQ(reports.closedImages, 1);
    QTest::keyClick(pins.panel(second), Qt::Key_P, Qt::ControlModifier);  // taken, nothing happens
    EXPECT_EQ(pins.pinCount(), 1);
    QTest::keyClick(pins.panel(second), Qt::Key_Return);
    EXPECT_EQ(pins.pinCount(), 0);
    EXPECT_EQ(reports.openedInEditor, 1);
    EXPECT_EQ(reports.closedImages, 1);  // sending to the editor is no close
    EXPECT_TRUE(clipboard.written.isEmpty());
}

TEST(PinnedImageManagerTest, WheelZoomsWithinItsLimitsAndCloseAllCopiesNothing) {
    FakeClipboard clipboard;
    PinnedImageManager pins(clipboard);
    Reports reports;
    watch(pins, reports);
    PinnedImagePanel& panel = *pins.panel(pins.pin(image(QSize(400, 300)), QRectF(100, 100, 400, 300)));
    const QSize base = panel.size();
    for (int i = 0; i < 40; ++i) panel.adjustZoomByFactor(0.8);
    EXPECT_DOUBLE_EQ(panel.zoomFactor(), 0.25);
    EXPECT_EQ(panel.size(), QSize(std::max(int(std::round(base.width() * 0.25)), 64), std::max(int(std::round(base.height() * 0.25)), 48)));
    panel.adjustZoomByFactor(std::nan(""));
    panel.adjustZoomByFactor(1.001);  // below the step that counts
    EXPECT_DOUBLE_EQ(panel.zoomFactor(), 0.25);
    QWheelEvent wheel(QPointF(5, 5), panel.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
    EXPECT_GT(panel.zoomFactor(), 0.25);
    QTest::keyClick(&panel, Qt::Key_0);
    EXPECT_EQ(panel.size(), base);

    QTest::keyClick(&panel, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.written.size(), 1);
    pins.pin(image(QSize(50, 50)), std::nullopt);
    pins.closeAllPins();
    EXPECT_EQ(pins.pinCount(), 0);
    EXPECT_EQ(reports.closedImages, 0);
    EXPECT_EQ(clipboard.written.size(), 1);
}
