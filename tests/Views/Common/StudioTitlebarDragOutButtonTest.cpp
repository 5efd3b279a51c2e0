#include "Views/Common/DragOutHandleRenderer.h"
#include "Views/Common/ImageDragOutHelper.h"
#include "Views/Common/StudioInstantTooltipController.h"
#include "Views/Common/StudioTitlebarDragOutButton.h"
#include "Views/Common/TooltipPillView.h"
#include "support/HangFence.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "support/RuntimeDir.h"

#include <gtest/gtest.h>

namespace {

class DragOutButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drag belongs to the caller, so what the checks need is copied out while it is alive.
        ImageDragOutHelper::setDragRunnerForTesting([this](QDrag& drag) {
            urls = drag.mimeData()->urls();
            formats = drag.mimeData()->formats();
            thumbnail = drag.pixmap().deviceIndependentSize().toSize();
            return Qt::CopyAction;
        });
        image = QImage(4000, 1000, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(20, 120, 220, 200));
        button.setPayloadProvider([this] { return StudioTitlebarDragOutButton::Payload{{image, "My Shot.jpeg"}}; });
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button, hangFence(5000)));
        // The handle starts hovered, which gives the check that a drag ends the hover something to
        // detect.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&button, &enter);
    }
    void TearDown() override {
        // The runner captured this fixture, so it has to go before the fixture does.
        ImageDragOutHelper::setDragRunnerForTesting({});
        StudioInstantTooltipController::shared().hideAll();
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, at, button.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    ScopedRuntimeDir runtime;
    StudioTitlebarDragOutButton button;
    QImage image;
    QList<QUrl> urls;
    QStringList formats;
    QSize thumbnail;
};

TEST_F(DragOutButtonTest, ThreePointsStartADragOfALosslessFile) {
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    EXPECT_TRUE(button.isPressed());
    // 12.9 is 2.9 from the press and too little; 13 is exactly 3 and starts the drag.
    send(QEvent::MouseMove, {12.9, 10}, Qt::LeftButton);
    EXPECT_TRUE(urls.isEmpty());
    send(QEvent::MouseMove, {13, 10}, Qt::LeftButton);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(formats, QStringList{"text/uri-list"});
    const QFileInfo file(urls.first().toLocalFile());
    EXPECT_EQ(file.dir().dirName(), "KorvaneDragOut");
    EXPECT_TRUE(file.dir().path().startsWith(runtime.path()));
    EXPECT_TRUE(file.fileName().startsWith("My Shot_"));
    EXPECT_TRUE(file.fileName().endsWith(".png"));
    QImageReader reader(file.filePath());
    // The reader may pick another pixel format, so the image is converted back before the
    // comparison, translucent pixels included.
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGBA8888_Premultiplied), image);
    // 4000 x 1000 fitted to 112 wide is scaled by 0.028, giving 112 x 28.
    EXPECT_EQ(thumbnail, QSize(112, 28));
    // No release was sent after the drag, so the button must drop its pressed and hovered states
    // by itself.
    EXPECT_FALSE(button.isPressed());
    EXPECT_FALSE(button.isHovered());
}

TEST_F(DragOutButtonTest, ClickShowsTheInstruction) {
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
    auto& tooltips = StudioInstantTooltipController::shared();
    EXPECT_EQ(tooltips.activeAnchorID(), button.tooltipID());
    EXPECT_EQ(tooltips.pill()->titleText(), "Press and hold, then drag into another app");
    EXPECT_TRUE(urls.isEmpty());
    // A release outside the handle shows nothing.
    tooltips.hideAll();
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {10, 200}, Qt::NoButton);
    EXPECT_FALSE(tooltips.isVisible());
}

TEST_F(DragOutButtonTest, DisabledHandleIgnoresPresses) {
    button.setEnabledState(false);
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {40, 10}, Qt::LeftButton);
    EXPECT_FALSE(button.isPressed());
    EXPECT_TRUE(urls.isEmpty());
}

TEST(DragOutHandleRendererTest, SizesAndLayout) {
    const double label = DragOutHandleRenderer::labelWidth();
    // The width follows the label but has a floor: a label of 20 would need 74 and gets 78, one of
    // 40 gets 94.
    EXPECT_EQ(DragOutHandleRenderer::regularSize(), QSizeF(std::max(label + 54, 78.0), 26));
    EXPECT_EQ(DragOutHandleRenderer::floatingRegularSize(), QSizeF(std::max(label + 56, 80.0), 30));
    EXPECT_EQ(DragOutHandleRenderer::floatingCompactSize(), QSizeF(44, 30));
    // Compact: grip and icon centred as a group.
    const auto l = DragOutHandleRenderer::layout({44, 30}, {15, 13}, true);
    // (44 - 25.6) / 2 is 9.2, so the grip starts at 9.
    EXPECT_EQ(l.gripX, std::round((44 - (15 + 10.6)) / 2));
    EXPECT_EQ(l.gripY0, 10);
    EXPECT_TRUE(l.label.isNull());
    EXPECT_EQ(ImageDragOutHelper::thumbnailSize({10, 10}, 112), QSize(28, 28));
    // Small images are not enlarged to 112, but a side below 28 is raised to 28.
    EXPECT_EQ(ImageDragOutHelper::thumbnailSize({50, 20}, 112), QSize(50, 28));
}

}  // namespace
