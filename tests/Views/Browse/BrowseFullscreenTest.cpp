/*
 * Checks the fullscreen content, whose control pill comes and goes with the pointer and with
 * zooming, and the controller that opens and closes the fullscreen window. The content tests run
 * on the fixture's timers, which move only when advance() is called, so the delays are checked to
 * the millisecond without waiting. The controller test uses a real host widget and follows the
 * view model's flag from entering to the second Escape.
 */
#include "Views/Browse/BrowseFullscreenContentView.h"
#include "Views/Browse/BrowseFullscreenController.h"
#include "Views/Browse/BrowseInfoHUDView.h"
#include "Views/Browse/FullscreenBorderlessWindow.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/ToastBannerView.h"

#include "Models/AppIdentity.h"
#include "Views/Browse/BrowseViewFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The content is a member of the derived struct, so it is destroyed before the view model and the
// timers of the base that it uses.
struct ContentFixture : BrowseViewFixture {
    BrowseItems items;
    std::unique_ptr<BrowseFullscreenContentView> content;

    ContentFixture() {
        items = showFolder(12);
        vm->enterFullscreen(items[2]);
        content = std::make_unique<BrowseFullscreenContentView>(*vm, nullptr, nullptr, &timers);
        content->setGeometry(0, 0, 1600, 1000);
        content->show();
        QApplication::processEvents();
    }
    // A pointer `points` above the window's bottom edge.
    void pointer(double points, bool buttonDown = false) {
        // handlePointer takes global coordinates. The 800 and 1000 are the middle and the height
        // of the geometry set above and have to change with it.
        const QPoint origin = content->mapToGlobal(QPoint(0, 0));
        content->handlePointer(QPointF(origin.x() + 800, origin.y() + 1000 - points), buttonDown);
    }
};

}  // namespace

// The pill appears at 78 points from the bottom, not at 79. Once the pointer is at 113 a hide is
// pending, and it comes after 100 + 59 + 1 = 160 ms. Had the move to 400 restarted it, the pill
// would have lasted until 260 ms.
TEST(BrowseFullscreenTest, PillFollowsTheBottomBandWithItsHideDelay) {
    ContentFixture f;
    EXPECT_FALSE(f.content->isPillShown());
    f.pointer(79);
    EXPECT_FALSE(f.content->isPillShown());
    f.pointer(78);
    EXPECT_TRUE(f.content->pill()->isVisible());
    f.pointer(112);
    f.pointer(113);
    f.timers.advance(100ms);
    f.pointer(400);  // no restart of the pending hide
    f.timers.advance(59ms);
    EXPECT_TRUE(f.content->isPillShown());
    f.timers.advance(1ms);
    EXPECT_FALSE(f.content->isPillShown());
    EXPECT_FALSE(f.content->pill()->isVisible());
    // Dragging with the button down neither shows nor hides.
    f.pointer(10, true);
    EXPECT_FALSE(f.content->isPillShown());
}

// The second zoom comes at 1000 ms and starts the hold again, so the pill is still up at 2799 ms
// and goes at 2800, not at 1800.
TEST(BrowseFullscreenTest, ZoomChangesHoldThePillFor1800MillisecondsAfterTheLast) {
    ContentFixture f;
    f.vm->zoomIn();
    EXPECT_TRUE(f.content->isPillShown());
    f.timers.advance(1000ms);
    f.vm->zoomIn();
    f.timers.advance(1799ms);
    EXPECT_TRUE(f.content->isPillShown());
    f.timers.advance(1ms);
    EXPECT_FALSE(f.content->isPillShown());
}

TEST(BrowseFullscreenTest, PillTextsBadgeAndCard) {
    ContentFixture f;
    // The fixture enters fullscreen on items[2], the third of twelve.
    EXPECT_EQ(f.content->positionLabel()->text(), QStringLiteral("3 / 12"));
    EXPECT_EQ(f.content->nameLabel()->text(), QStringLiteral("003.png"));
    EXPECT_FALSE(f.content->pickedBadge()->isVisibleTo(f.content.get()));
    f.vm->togglePickFocusedItem();
    EXPECT_TRUE(f.content->pickedBadge()->isVisibleTo(f.content.get()));
    f.vm->setIsShowingInfoHUD(true);
    EXPECT_TRUE(f.content->infoCard()->isVisibleTo(f.content.get()));
    f.vm->showToast(QStringLiteral("hello"));
    ASSERT_TRUE(f.content->toast());
    EXPECT_EQ(f.content->toast()->message(), QStringLiteral("hello"));
    f.content->exitButton()->click();
    EXPECT_FALSE(f.vm->isFullscreenPresented());
}

TEST(BrowseFullscreenTest, ControllerMirrorsTheFlagAndEscapeFallsBack) {
    BrowseViewFixture f;
    const BrowseItems items = f.showFolder(3);
    QWidget host;
    host.resize(400, 300);
    host.show();
    BrowseFullscreenController controller(*f.vm, nullptr, &host);
    EXPECT_FALSE(controller.window());
    f.vm->enterFullscreen();
    ASSERT_TRUE(controller.window());
    FullscreenBorderlessWindow* window = controller.window();
    EXPECT_EQ(window->objectName(), QLatin1String(AppIdentity::browseFullscreenWindowID));
    controller.presentIfNeeded();
    EXPECT_EQ(controller.window(), window);  // never a second window

    f.vm->setViewerSelectionRect(QRectF(0.1, 0.1, 0.2, 0.2));
    // The same event is sent twice: the first Escape only clears the selection, the second, with
    // nothing left to clear, leaves fullscreen and the controller gives up its window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_FALSE(f.vm->viewerSelectionRect());
    EXPECT_TRUE(f.vm->isFullscreenPresented());
    QApplication::sendEvent(window, &escape);
    EXPECT_FALSE(f.vm->isFullscreenPresented());
    EXPECT_FALSE(controller.window());
}
