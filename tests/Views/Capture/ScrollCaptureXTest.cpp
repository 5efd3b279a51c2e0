#include "Engine/ScreenCaptureEngine.h"
#include "Engine/ScrollTestFrames.h"
#include "Models/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/X11/X11ScreenSource.h"
#include "State/ScrollCaptureSession.h"
#include "Views/Capture/ScrollCaptureScreenEnvironment.h"
#include "support/ScrollPageWindow.h"
#include "support/XTools.h"

#include "Views/Capture/ScrollPreviewWindow.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::samePixels;
using XTools::waitUntil;

}  // namespace

// The region of a real window is streamed from the X server while the page scrolls down, up past
// where it started, and jumps further than three quarters of the view and back: the long image is
// the page, pixel for pixel.
TEST(ScrollCaptureXTest, AScrolledWindowBecomesTheWholePageExactly) {
    const InterfaceLanguage languageBefore = L10n::language();
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    const auto restore = qScopeGuard([&] { L10n::setLanguage(languageBefore); });
    const ScrollTestFrames::Page page;
    ScrollPageWindow window(page);
    window.move(100, 100);
    window.show();
    const int start = 500;
    window.scrollTo(start);
    ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.geometry().topLeft() == QPoint(100, 100); }));

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const ScreenSource::Monitor monitor = source->monitors().constFirst();
    const QRect pixels(window.mapToGlobal(QPoint(0, 0)), window.size());
    const CaptureRegionRecord region{
        ScreenCaptureEngine::displayID(monitor.name),
        QRectF(double(pixels.x()) / monitor.pixelRect.width(), double(pixels.y()) / monitor.pixelRect.height(),
               double(pixels.width()) / monitor.pixelRect.width(),
               double(pixels.height()) / monitor.pixelRect.height())};
    std::optional<QImage> seed;
    ASSERT_TRUE(waitUntil([&] {
        seed = source->grab(pixels, false);
        return seed && samePixels(*seed, page.frameAt(start));
    }));

    ScrollCaptureScreenEnvironment environment(*source, GlobalHotkeyManager::shared());
    std::optional<QImage> delivered;
    int closed = 0;
    ScrollCaptureSession session(
        environment, region, pixels.size(), QRectF(pixels), std::nullopt,
        {.copyOnClose = [] { return false; },
         .deliver =
             [&](const QImage& image, ScrollCaptureSession::Delivery, std::function<void(bool)> done) {
        delivered = image;
        done(true);
         },
         .closed = [&] { ++closed; }});
    session.start(*seed);
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));
    EXPECT_TRUE(GlobalHotkeyManager::shared().isScrollEscapeArmed());

    // Page rows of the long image's first and last body rows.
    int highest = start;
    int lowest = start + page.visibleBody;
    const auto showAt = [&](int top) {
        window.scrollTo(top);
        highest = std::min(highest, top);
        lowest = std::max(lowest, top + page.visibleBody);
        const int height = page.header.height() + lowest - highest + page.footer.height();
        return waitUntil(
            [&] {
            const ScrollPreview& model = session.model();
            return model.offset() == top - highest && model.height() == height && !model.seeking();
            },
            5000);
    };
    for (int top = start + 90; top < page.lastTop(); top += 90) ASSERT_TRUE(showAt(top)) << top;
    ASSERT_TRUE(showAt(page.lastTop()));
    // Back up past three quarters of the view in one jump, then on upwards beyond the start.
    ASSERT_TRUE(showAt(start));
    for (int top = start - 90; top > 0; top -= 90) ASSERT_TRUE(showAt(top)) << top;
    ASSERT_TRUE(showAt(0));
    EXPECT_EQ(session.model().height(), page.whole().height());
    // Far down and back again: nothing changes in the long image.
    ASSERT_TRUE(showAt(700));
    ASSERT_TRUE(showAt(0));
    EXPECT_EQ(session.model().height(), page.whole().height());

    // Return in the paused panel hands the long image on.
    ScrollPreviewWindow* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<ScrollPreviewWindow*>(widget)) panel = found;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->geometry().intersects(window.geometry()));
    QTest::keyClick(panel, Qt::Key_Escape);  // running: pauses
    EXPECT_TRUE(session.model().paused());
    EXPECT_FALSE(GlobalHotkeyManager::shared().isScrollEscapeArmed());
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(samePixels(*delivered, page.whole()));
    EXPECT_FALSE(panel->isVisible());
}
