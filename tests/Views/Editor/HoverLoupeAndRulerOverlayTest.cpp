/*
 * Checks the overlay that draws the magnifying loupe and the smart ruler over the canvas, mostly
 * by reading back pixels. Tests write the pointer position, sample, patch or ruler measurement
 * into the shared hover state, and the overlay reacts to it without a direct call; the ruler mode
 * and colour reach it through setInput. The overlay lies on a black card, so a black pixel means
 * that nothing was drawn there.
 */
#include "Views/Editor/HoverLoupeAndRulerOverlay.h"

#include "State/Editor/EditorTestSupport.h"
#include "State/Editor/HoverReadoutState.h"
#include "support/HangFence.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 400 × 300 layer over a canvas of the same size, on a black card.
class HoverLoupeTest : public ::testing::Test {
protected:
    // The canvas layout starts at 0, 0 and has the overlay's own size, so view points and overlay
    // coordinates are the same numbers in the tests. The green ruler colour appears nowhere else
    // on the card and makes the line easy to tell apart.
    void SetUp() override {
        card.resize(400, 300);
        card.setAutoFillBackground(true);
        card.setPalette(QPalette(Qt::black));
        overlay.setGeometry(0, 0, 400, 300);
        input.canvasLayout = {QSizeF(400, 300), QRectF(0, 0, 400, 300)};
        input.rulerColor = RGBAColor{0, 1, 0, 1};
        overlay.setInput(input);
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card, hangFence(5000)));
    }
    // An 11 × 11 patch, grey around a red centre pixel.
    static QImage patch() {
        QImage image(11, 11, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(90, 90, 90));
        image.setPixelColor(5, 5, QColor(255, 0, 0));
        return image;
    }
    // grab() renders the card together with its overlay on the spot, so a pixel can be checked
    // right after a state change without waiting for a paint event.
    QColor at(QPointF p) { return card.grab().toImage().pixelColor(p.toPoint()); }

    // The order of these members matters: the references need the editor first, and the overlay
    // has to be destroyed before its parent card, which would otherwise delete a member object.
    EditorTestSupport::EditorFixture editor;
    EditorViewModel& vm = editor.editor;
    HoverReadoutState& hover = vm.hoverState();
    QWidget card;
    HoverLoupeAndRulerOverlay overlay{hover, &card};
    HoverLoupeAndRulerOverlay::Input input;
};

TEST_F(HoverLoupeTest, LoupeShowsThePatchWhileAltIsHeld) {
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    hover.setHoveredViewPoint(QPointF(10, 10));
    hover.setHoveredSample(SampledPixelColor{255, 0, 0, 255, 3, 4});
    hover.setHoveredLoupePatch(patch());
    // Point, sample and patch are all present by now, so the key is the one condition still
    // missing.
    EXPECT_FALSE(overlay.isShowingLoupe());
    hover.setIsOptionPressed(true);
    ASSERT_TRUE(overlay.isShowingLoupe());

    // Right of and below the pointer: the column is centred 76, 78 away.
    const QRectF r = overlay.loupePatchRect();
    EXPECT_EQ(r.size(), QSizeF(96, 96));
    // The pointer is at 10, 10, so the centre is 10 + 76 = 86 across and 10 + 78 = 88 down. A
    // patch centred on 88 alone would start at 40; it starts higher because the column extends
    // below it.
    EXPECT_EQ(r.center().x(), 86);
    EXPECT_LT(r.top(), 88 - 48);
    // The framed centre cell is the sampled pixel; its neighbours are the patch's other pixels.
    const double cell = 96.0 / 11;
    EXPECT_EQ(at(r.center()), QColor(255, 0, 0));
    EXPECT_EQ(at(r.center() + QPointF(2 * cell, 0)), QColor(90, 90, 90));

    hover.setIsOptionPressed(false);
    EXPECT_FALSE(overlay.isShowingLoupe());
    EXPECT_EQ(at(r.center()), QColor(Qt::black));
}

// Records the region of the layer's last repaint.
struct PaintSpy : QObject {
    // Adds the regions up, since a repaint may arrive as several events, and returns false so that
    // the overlay still gets the event and paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion region;
};

TEST_F(HoverLoupeTest, AMoveRepaintsWhereTheLoupeWasAndWhereItGoes) {
    PaintSpy spy;
    overlay.installEventFilter(&spy);
    hover.setIsOptionPressed(true);
    hover.setHoveredSample(SampledPixelColor{255, 0, 0, 255, 3, 4});
    hover.setHoveredLoupePatch(patch());
    hover.setHoveredViewPoint(QPointF(10, 10));
    const QRect before = overlay.loupePatchRect().toAlignedRect();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return spy.region.contains(before); }, hangFence(5000)));  // the first place painted
    // Cleared once the first place has been painted, so what is collected next belongs to the
    // move.
    spy.region = {};
    hover.setHoveredViewPoint(QPointF(200, 10));
    const QRect after = overlay.loupePatchRect().toAlignedRect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.region.isEmpty(); }, hangFence(5000)));
    EXPECT_TRUE(spy.region.contains(before));
    EXPECT_TRUE(spy.region.contains(after));
    // The loupe's new column reaches across x = 300 but ends well above y = 250, so this spot
    // would be painted only by a repaint of the whole layer.
    EXPECT_FALSE(spy.region.contains(QRect(300, 250, 10, 10)));  // far from both: untouched
}

TEST_F(HoverLoupeTest, LoupeReadsThroughAPendingTurn) {
    QImage image(200, 100, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(0, 0, 200));
    // Paints the bottom-right quarter green and leaves the rest blue, so the colour in the loupe
    // tells which part of the image was read.
    for (int y = 50; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) image.setPixelColor(x, y, QColor(0, 200, 0));
    }
    vm.loadImage(image, QStringLiteral("turn"), std::nullopt);
    vm.setSelectedTool(EditorTool::rotate);
    // The angle is set but not applied, so the image itself is unturned. A half turn maps 20.5,
    // 20.5 to 179.5, 79.5 on the 200 × 100 image, which lies in the green quarter.
    vm.setRotateAngle(180);
    hover.setIsOptionPressed(true);
    // The preview's top-left quarter shows the image's bottom-right quarter, turned.
    vm.updateHover(QPointF(20.5, 20.5), QPointF(20.5, 20.5));
    ASSERT_TRUE(overlay.isShowingLoupe());
    EXPECT_EQ(at(overlay.loupePatchRect().center()), QColor(0, 200, 0));
}

TEST_F(HoverLoupeTest, SmartRulerOnlyInASmartSubMode) {
    // The measurement is there from the start, so the sub-mode alone decides whether the ruler
    // shows. Its horizontal run goes from 100.5 to 300 at a height of 100.5: x = 150 is on the
    // line, x = 90 lies before its start.
    hover.setSmartRulerPreview(SmartRulerMeasurement{{200, 100.5}, 100.5, 300, 0, 300});
    EXPECT_FALSE(overlay.isShowingRuler());
    input.smartRulerMode = RulerSubMode::manual;
    overlay.setInput(input);
    EXPECT_FALSE(overlay.isShowingRuler());
    input.smartRulerMode = RulerSubMode::smartHorizontal;
    overlay.setInput(input);
    ASSERT_TRUE(overlay.isShowingRuler());
    EXPECT_EQ(at({150, 100}), QColor(0, 255, 0));  // the line in the ruler colour
    EXPECT_EQ(at({150, 110}), QColor(Qt::black));
    EXPECT_EQ(at({100, 104}), QColor(0, 255, 0));  // the end tick
    EXPECT_EQ(at({90, 100}), QColor(Qt::black));
    // Clearing the hover also drops the ruler measurement, although the smart sub-mode is still
    // set.
    hover.clearHover();
    EXPECT_FALSE(overlay.isShowingRuler());
    EXPECT_EQ(at({150, 100}), QColor(Qt::black));
}

}  // namespace
