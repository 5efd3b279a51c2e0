#include "Views/Editor/CropOverlayView.h"

#include "PointerEvents.h"
#include "State/EditorTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// A 2000 × 1000 image shown at 400 × 200 on a white card.
class CropOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(2000, 1000, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::white);
        vm.loadImage(image, QStringLiteral("crop"), std::nullopt);
        vm.setSelectedTool(EditorTool::crop);
        card.resize(400, 200);
        card.setAutoFillBackground(true);
        card.setPalette(QPalette(Qt::white));
        overlay.setGeometry(0, 0, 400, 200);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    }
    EditorTestSupport::EditorFixture editor;
    EditorViewModel& vm = editor.editor;
    QWidget card;
    CropOverlayView overlay{vm, &card};
};

TEST_F(CropOverlayTest, HandleDragsResizeFreelyOrWithTheLockedRatio) {
    using PointerEvents::drag;
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    drag(overlay, {300, 150}, {340, 160});  // bottom-right handle
    expectRect(vm.cropRect(), {0.25, 0.25, 0.6, 0.55});

    // 1:1 on a 2:1 image: the corner's width decides, the vertical drag is ignored.
    vm.selectCropPreset(CropAspectPreset::square);
    vm.setCropRect({0.25, 0.25, 0.25, 0.5});
    drag(overlay, {200, 150}, {240, 120});
    expectRect(vm.cropRect(), {0.25, 0.25, 0.35, 0.7});
    // Growing past the bottom stops there, the width following the available height.
    drag(overlay, {240, 190}, {330, 190});
    expectRect(vm.cropRect(), {0.25, 0.25, 0.375, 0.75});
    EXPECT_EQ(vm.cropPixelRect().size(), QSize(750, 750));

    // The top handle keeps the rectangle centred and inside the image.
    vm.setCropRect({0.85, 0.5, 0.1, 0.2});
    drag(overlay, {360, 100}, {360, 20});
    expectRect(vm.cropRect(), {0.7, 0.1, 0.3, 0.6});
}

TEST_F(CropOverlayTest, MovesStopAtTheSidesFromTheStartOfTheDrag) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    EXPECT_TRUE(PointerEvents::press(overlay, {200, 100}));
    PointerEvents::move(overlay, {200.5, 100});  // under 1 point: not a drag yet
    expectRect(vm.cropRect(), {0.25, 0.25, 0.5, 0.5});
    PointerEvents::move(overlay, {400, 0});
    expectRect(vm.cropRect(), {0.5, 0.0, 0.5, 0.5});
    PointerEvents::move(overlay, {260, 100});  // back inside only once past where it touched
    expectRect(vm.cropRect(), {0.4, 0.25, 0.5, 0.5});
    PointerEvents::release(overlay, {260, 100});

    // A fresh drag starts from the rectangle as it now is.
    PointerEvents::drag(overlay, {200, 100}, {180, 100});
    expectRect(vm.cropRect(), {0.35, 0.25, 0.5, 0.5});
}

TEST_F(CropOverlayTest, PressesOutsideTheRectangleAreLetThrough) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    EXPECT_FALSE(PointerEvents::press(overlay, {20, 20}));
    PointerEvents::move(overlay, {60, 60});
    PointerEvents::release(overlay, {60, 60});
    expectRect(vm.cropRect(), {0.25, 0.25, 0.5, 0.5});
}

TEST_F(CropOverlayTest, DimsOutsideTheRectangleOrTheEllipse) {
    vm.setCropRect({0.25, 0.25, 0.5, 0.5});
    vm.setCropShowThirdsGrid(false);
    QImage shot = card.grab().toImage();
    EXPECT_NEAR(shot.pixelColor(20, 20).red(), 112, 1);  // white under black at 56 %
    EXPECT_EQ(shot.pixelColor(120, 55), QColor(Qt::white));
    vm.setCropCircular(true);
    shot = card.grab().toImage();
    EXPECT_NEAR(shot.pixelColor(120, 55).red(), 112, 1);  // inside the rectangle, outside its ellipse
    EXPECT_EQ(shot.pixelColor(200, 100), QColor(Qt::white));
}

}  // namespace
