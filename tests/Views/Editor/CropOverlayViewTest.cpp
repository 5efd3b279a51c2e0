#include "Views/Editor/CropOverlayView.h"

#include "PointerEvents.h"
#include "State/Editor/EditorTestSupport.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Image points to the overlay's own: the image lies inside the overlay's margins.
QPointF at(double x, double y) { return {x + 12, y + 12}; }

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A 2000 × 1000 image shown at 400 × 200 on a white card, the overlay's margins around it.
class CropOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(2000, 1000, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::white);
        vm.loadImage(image, QStringLiteral("crop"), std::nullopt);
        vm.setSelectedTool(EditorTool::crop);
        card.resize(424, 224);
        card.setAutoFillBackground(true);
        card.setPalette(QPalette(Qt::white));
        overlay.setGeometry(0, 0, 424, 224);
        ASSERT_EQ(overlay.contentsRect(), QRect(12, 12, 400, 200));
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card, hangFence(5000)));
    }
    EditorTestSupport::EditorFixture editor;
    EditorViewModel& vm = editor.editor;
    QWidget card;
    CropOverlayView overlay{vm, &card};
};

TEST_F(CropOverlayTest, HandleDragsResizeFreelyOrWithTheLockedRatio) {
    using PointerEvents::drag;
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    drag(overlay, at(300, 150), at(340, 160));  // bottom-right handle
    expectRect(vm.cropRect(), {0.25, 0.25, 0.6, 0.55});

    // 1:1 on a 2:1 image: the corner's width decides, the vertical drag is ignored.
    vm.selectCropPreset(AspectPreset::square);
    vm.setCropRect({0.25, 0.25, 0.25, 0.5});
    drag(overlay, at(200, 150), at(240, 120));
    expectRect(vm.cropRect(), {0.25, 0.25, 0.35, 0.7});
    // Growing past the bottom stops there, the width following the available height.
    drag(overlay, at(240, 190), at(330, 190));
    expectRect(vm.cropRect(), {0.25, 0.25, 0.375, 0.75});
    EXPECT_EQ(vm.cropPixelRect().size(), QSize(750, 750));

    // The top handle keeps the rectangle centred and inside the image.
    vm.setCropRect({0.85, 0.5, 0.1, 0.2});
    drag(overlay, at(360, 100), at(360, 20));
    expectRect(vm.cropRect(), {0.7, 0.1, 0.3, 0.6});
}

TEST_F(CropOverlayTest, MovesStopAtTheSidesFromTheStartOfTheDrag) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    EXPECT_TRUE(PointerEvents::press(overlay, at(200, 100)));
    PointerEvents::move(overlay, at(200.5, 100));  // under 1 point: not a drag yet
    expectRect(vm.cropRect(), {0.25, 0.25, 0.5, 0.5});
    PointerEvents::move(overlay, at(400, 0));
    expectRect(vm.cropRect(), {0.5, 0.0, 0.5, 0.5});
    PointerEvents::move(overlay, at(260, 100));  // back inside only once past where it touched
    expectRect(vm.cropRect(), {0.4, 0.25, 0.5, 0.5});
    PointerEvents::release(overlay, at(260, 100));

    // A fresh drag starts from the rectangle as it now is.
    PointerEvents::drag(overlay, at(200, 100), at(180, 100));
    expectRect(vm.cropRect(), {0.35, 0.25, 0.5, 0.5});
}

TEST_F(CropOverlayTest, PressesOutsideTheRectangleAreLetThrough) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    EXPECT_FALSE(PointerEvents::press(overlay, at(20, 20)));
    PointerEvents::move(overlay, at(60, 60));
    PointerEvents::release(overlay, at(60, 60));
    expectRect(vm.cropRect(), {0.25, 0.25, 0.5, 0.5});
}

TEST_F(CropOverlayTest, HandlesOnTheImageSidesAreGrabbedOutsideIt) {
    ASSERT_EQ(vm.cropRect(), QRectF(0, 0, 1, 1));
    PointerEvents::drag(overlay, at(-8, -8), at(40, 0));
    expectRect(vm.cropRect(), {0.12, 0.04, 0.88, 0.96});
    // The margins are not part of the picture: nothing dims them.
    EXPECT_EQ(card.grab().toImage().pixelColor(2, 120), QColor(Qt::white));
}

TEST_F(CropOverlayTest, DimsOutsideTheRectangleOrTheEllipse) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    vm.setCropShowThirdsGrid(false);
    QImage shot = card.grab().toImage();
    EXPECT_NEAR(shot.pixelColor(at(20, 20).toPoint()).red(), 112, 1);  // white under black at 56 %
    EXPECT_EQ(shot.pixelColor(at(120, 55).toPoint()), QColor(Qt::white));
    vm.setCropCircular(true);
    shot = card.grab().toImage();
    EXPECT_NEAR(shot.pixelColor(at(120, 55).toPoint()).red(), 112, 1);  // inside the rectangle, outside its ellipse
    EXPECT_EQ(shot.pixelColor(at(200, 100).toPoint()), QColor(Qt::white));
}

}  // namespace
