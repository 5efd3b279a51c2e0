#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Engine/Capture/ScrollTestFrames.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "Platform/X11/X11ScreenSource.h"
#include "State/Capture/ScrollCaptureSession.h"
#include "Views/Capture/ScrollCaptureScreenEnvironment.h"
#include "support/ScrollPageWindow.h"
#include "support/TearingScrollWindow.h"
#include "support/XTools.h"

#include "Views/Capture/ScrollPreviewWindow.h"

#include <QApplication>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XTools::samePixels;
using XTools::sharedSegments;
using XTools::waitUntil;

// The screen's environment, keeping every frame the session takes from the stream, so a test can
// wait until the session has seen what the screen showed.
class WatchedEnvironment final : public ScrollCaptureEnvironment {
public:
    explicit WatchedEnvironment(ScrollCaptureEnvironment& screen) : screen_(screen) {}

    // Whether the session took `frame` as its `index`th frame or later.
    bool took(const QImage& frame, qsizetype index) const {
        for (qsizetype i = index; i < taken_->size(); ++i) {
            if (samePixels(taken_->at(i), frame)) return true;
        }
        return false;
    }
    qsizetype takenCount() const { return taken_->size(); }

    std::chrono::steady_clock::time_point now() override { return screen_.now(); }
    std::int64_t physicalMemory() override { return screen_.physicalMemory(); }
    std::optional<Display> display(std::uint32_t displayID) override { return screen_.display(displayID); }
    std::optional<QRectF> windowFrame(std::uint32_t windowID) override { return screen_.windowFrame(windowID); }
    bool screenLocked() override { return screen_.screenLocked(); }
    void activateWindow(std::uint32_t windowID) override { screen_.activateWindow(windowID); }
    std::expected<std::unique_ptr<ScrollFrameSource>, ScreenCaptureError> openFrames(
        const CaptureRegionRecord& region, QSize size, std::optional<std::uint32_t> targetWindow) override {
        auto frames = screen_.openFrames(region, size, targetWindow);
        if (!frames) return frames;
        return std::unique_ptr<ScrollFrameSource>(std::make_unique<Watched>(std::move(*frames), taken_));
    }
    void armEscape(std::function<void()> pressed) override { screen_.armEscape(std::move(pressed)); }
    void disarmEscape() override { screen_.disarmEscape(); }
    void watch(Watchers watchers) override { screen_.watch(std::move(watchers)); }
    void unwatch() override { screen_.unwatch(); }
    std::unique_ptr<ScrollPanelSurface> makePanel(ScrollPreview& model,
                                                  std::function<void(ScrollPanelAction)> perform) override {
        return screen_.makePanel(model, std::move(perform));
    }
    int choice(const QString& message, const QStringList& buttons) override { return screen_.choice(message, buttons); }

private:
    class Watched final : public ScrollFrameSource {
    public:
        Watched(std::unique_ptr<ScrollFrameSource> frames, std::shared_ptr<QList<QImage>> taken)
            : frames_(std::move(frames)), taken_(std::move(taken)) {}
        void start(std::function<void()> frameWaiting, std::function<void(ScreenCaptureError)> failed) override {
            frames_->start(std::move(frameWaiting), std::move(failed));
        }
        std::optional<QImage> takeFrame() override {
            auto frame = frames_->takeFrame();
            if (frame) taken_->append(*frame);
            return frame;
        }
        bool showsWindowsOnTop() const override { return frames_->showsWindowsOnTop(); }

    private:
        std::unique_ptr<ScrollFrameSource> frames_;
        std::shared_ptr<QList<QImage>> taken_;
    };

    ScrollCaptureEnvironment& screen_;
    std::shared_ptr<QList<QImage>> taken_ = std::make_shared<QList<QImage>>();
};

ScrollPreviewWindow* scrollPanel() {
    ScrollPreviewWindow* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = dynamic_cast<ScrollPreviewWindow*>(widget)) panel = found;
    }
    return panel;
}

// Callbacks that keep the delivered long image and count closings; nothing copied on close.
ScrollCaptureSession::Callbacks keepingTheLongImage(std::optional<QImage>& delivered, int& closed) {
    return {.copyOnClose = [] { return false; },
            .deliver =
                [&delivered](const QImage& image, ScrollCaptureSession::Delivery, std::function<void(bool)> done) {
        delivered = image;
        done(true);
            },
            .closed = [&closed] { ++closed; }};
}

// The region record of a rectangle of a monitor's pixels.
CaptureRegionRecord regionOf(const ScreenSource::Monitor& monitor, const QRect& pixels) {
    return {ScreenCaptureEngine::displayID(monitor.name),
            QRectF(double(pixels.x()) / monitor.pixelRect.width(), double(pixels.y()) / monitor.pixelRect.height(),
                   double(pixels.width()) / monitor.pixelRect.width(),
                   double(pixels.height()) / monitor.pixelRect.height())};
}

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
    const CaptureRegionRecord region = regionOf(monitor, pixels);
    std::optional<QImage> seed;
    ASSERT_TRUE(waitUntil([&] {
        seed = source->grab(pixels, false);
        return seed && samePixels(*seed, page.frameAt(start));
    }));

    ScrollCaptureScreenEnvironment screen(*source, GlobalHotkeyManager::shared());
    WatchedEnvironment environment(screen);
    std::optional<QImage> delivered;
    int closed = 0;
    ScrollCaptureSession session(environment, region, pixels.size(), QRectF(pixels), std::nullopt, std::nullopt,
                                 keepingTheLongImage(delivered, closed));
    session.start(*seed);
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));
    EXPECT_TRUE(GlobalHotkeyManager::shared().isScrollEscapeArmed());

    // Page rows of the long image's first and last body rows.
    int highest = start;
    int lowest = start + page.visibleBody;
    // The page as repainted is among the frames taken: one grabbed while it repainted may already
    // stand at the right place.
    const auto showAt = [&](int top) {
        const qsizetype mark = environment.takenCount();
        window.scrollTo(top);
        highest = std::min(highest, top);
        lowest = std::max(lowest, top + page.visibleBody);
        const int height = page.header.height() + lowest - highest + page.footer.height();
        return waitUntil([&] {
            const ScrollPreview& model = session.model();
            return environment.took(page.frameAt(top), mark) && !session.isStitchingFrame() &&
                   model.offset() == top - highest && model.height() == height && !model.seeking();
        });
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
    ScrollPreviewWindow* panel = scrollPanel();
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

// The panel stands over the region the whole time (as a user may drag it there), with no compositing
// manager running: the frames are the window's own pixels, which the server keeps apart for us, so
// the long image is the page without a pixel of the panel. The window still shows on the screen.
TEST(ScrollCaptureXTest, ThePanelOverTheRegionNeverEntersTheLongImage) {
    const InterfaceLanguage languageBefore = L10n::language();
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    const auto restore = qScopeGuard([&] { L10n::setLanguage(languageBefore); });
    const ScrollTestFrames::Page page;
    ScrollPageWindow window(page);
    // Managed by the window manager, as an application's window is: it is in the window list.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible() && window.geometry().topLeft() == QPoint(100, 100); }));

    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const ScreenSource::Monitor monitor = source->monitors().constFirst();
    const QRect pixels(window.mapToGlobal(QPoint(0, 0)), window.size());
    std::optional<ScreenSource::Window> listed;
    ASSERT_TRUE(waitUntil([&] {
        for (const ScreenSource::Window& w : source->windows()) {
            if (w.pixelFrame.contains(pixels)) listed = w;
        }
        return listed.has_value();
    }));
    std::optional<QImage> seed;
    ASSERT_TRUE(waitUntil([&] {
        seed = source->grab(pixels, false);
        return seed && samePixels(*seed, page.frameAt(0));
    }));

    ScrollCaptureScreenEnvironment screen(*source, GlobalHotkeyManager::shared());
    WatchedEnvironment environment(screen);
    std::optional<QImage> delivered;
    int closed = 0;
    const CapturableWindowInfo target{listed->windowID, listed->appName, listed->title, QRectF(listed->pixelFrame)};
    ScrollCaptureSession session(environment, regionOf(monitor, pixels), pixels.size(), QRectF(pixels), target,
                                 target.windowID, keepingTheLongImage(delivered, closed));
    session.start(*seed);
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));
    ScrollPreviewWindow* panel = scrollPanel();
    ASSERT_NE(panel, nullptr);
    // Over the middle of the region, rows the page scrolls through.
    const QRectF over(pixels.x() + 40, pixels.y() + 120, panel->width(), panel->height());
    panel->setFrame(over);
    ASSERT_TRUE(waitUntil([&] { return panel->geometry() == over.toRect() && panel->isVisible(); }));
    // The screen shows the panel there, and the page around it.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = source->grab(panel->geometry(), false);
        return shown && !samePixels(*shown, page.frameAt(0).copy(panel->geometry().translated(-pixels.topLeft())));
    }));

    int lowest = page.visibleBody;
    for (int step = 1; step * 60 < page.lastTop() + 60; ++step) {
        const int top = std::min(step * 60, page.lastTop());
        const qsizetype mark = environment.takenCount();
        window.scrollTo(top);
        lowest = std::max(lowest, top + page.visibleBody);
        const int height = page.header.height() + lowest + page.footer.height();
        ASSERT_TRUE(waitUntil([&] {
            return environment.took(page.frameAt(top), mark) && !session.isStitchingFrame() &&
                   session.model().height() == height && !session.model().seeking();
        })) << top;
    }
    EXPECT_TRUE(panel->geometry().intersects(pixels));  // it was never moved off the region
    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(samePixels(*delivered, page.whole())) << XTools::pixelDifference(*delivered, page.whole());
    // Given back: the screen shows the window as the window draws it.
    window.scrollTo(0);
    EXPECT_TRUE(waitUntil([&] {
        const auto shown = source->grab(pixels, false);
        return shown && samePixels(*shown, page.frameAt(0));
    }));
}

// Without a window of its own to read, the region comes from the screen: the panel never stands over
// it, put there or dragged there.
TEST(ScrollCaptureXTest, ThePanelStaysOffARegionReadFromTheScreen) {
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const ScreenSource::Monitor monitor = source->monitors().constFirst();
    const QRect pixels(200, 150, 500, 400);
    const QImage seed = source->grab(pixels, false).value_or(QImage());
    ASSERT_FALSE(seed.isNull());
    ScrollCaptureScreenEnvironment screen(*source, GlobalHotkeyManager::shared());
    std::optional<QImage> delivered;
    int closed = 0;
    ScrollCaptureSession session(screen, regionOf(monitor, pixels), pixels.size(), QRectF(pixels), std::nullopt,
                                 std::nullopt, keepingTheLongImage(delivered, closed));
    session.start(seed);
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));
    ScrollPreviewWindow* panel = scrollPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    EXPECT_FALSE(panel->geometry().intersects(pixels));
    panel->setFrame(QRectF(pixels.x() + 40, pixels.y() + 60, panel->width(), panel->height()));
    EXPECT_FALSE(panel->geometry().intersects(pixels));
    // Dragged by its background onto the region, it stops beside it.
    const QPoint grip = panel->mapToGlobal(QPoint(10, 10));
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(pixels.center()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(QPoint(pixels.center())));
    EXPECT_NE(panel->mapToGlobal(QPoint(10, 10)), grip);  // it did move
    EXPECT_FALSE(panel->geometry().intersects(pixels));
    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }));
}

// A page that scrolls by copying its pixels on the X server and paints the uncovered strip with a
// second request: the stream takes every torn frame (old rows in the strip) and then the settled one.
// Copied in the middle of it and finished at the end, the long image is the page without a stale row.
TEST(ScrollCaptureXTest, APageThatPaintsItsUncoveredStripLateIsStitchedWithoutStaleRows) {
    const ScrollTestFrames::Page page;
    const int start = 500;
    TearingScrollWindow window(page, QPoint(100, 100), start);
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const QRect pixels = window.geometry();
    std::optional<QImage> seed;
    ASSERT_TRUE(waitUntil([&] {
        window.pump();
        seed = source->grab(pixels, false);
        return seed && samePixels(*seed, page.frameAt(start));
    }));

    ScrollCaptureScreenEnvironment screen(*source, GlobalHotkeyManager::shared());
    WatchedEnvironment environment(screen);
    QList<std::pair<ScrollCaptureSession::Delivery, QImage>> delivered;
    int closed = 0;
    ScrollCaptureSession session(
        environment, regionOf(source->monitors().constFirst(), pixels), pixels.size(), QRectF(pixels), std::nullopt,
        std::nullopt,
        {.copyOnClose = [] { return false; },
         .deliver =
             [&](const QImage& image, ScrollCaptureSession::Delivery delivery, std::function<void(bool)> done) {
        delivered.append({delivery, image});
        done(true);
         },
         .closed = [&] { ++closed; }});
    session.start(*seed);
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));

    int highest = start;
    int lowest = start + page.visibleBody;
    // One scroll: the torn frame is taken before the strip is painted, then the settled frame, and
    // the long image has grown to what was seen.
    const auto scrollTo = [&](int top) {
        const int before = window.top();
        const qsizetype mark = environment.takenCount();
        window.copyTo(top);
        if (!waitUntil([&] {
                window.pump();
                return environment.took(page.tornFrameAt(top, before), mark);
            }))
            return false;
        window.paintUncovered();
        highest = std::min(highest, top);
        lowest = std::max(lowest, top + page.visibleBody);
        const int height = page.header.height() + lowest - highest + page.footer.height();
        return waitUntil([&] {
            window.pump();
            const ScrollPreview& model = session.model();
            return environment.took(page.frameAt(top), mark) && !session.isStitchingFrame() &&
                   model.offset() == top - highest && model.height() == height && !model.seeking();
        });
    };
    // What the panel says tells why a step was not taken (paused, and by what).
    const auto state = [&] {
        return QStringLiteral("paused %1: %2")
            .arg(session.model().paused())
            .arg(session.model().status())
            .toStdString();
    };
    // Steps of several sizes, each less than the visible body.
    const int steps[] = {30, 55, 80, 45};
    int step = 0;
    for (int top = start + steps[0]; top <= 700; top += steps[++step % 4]) ASSERT_TRUE(scrollTo(top)) << top << state();

    // Copying stops the capture where it stands and hands on what was seen so far.
    ScrollPreviewWindow* panel = scrollPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->geometry().intersects(window.geometry()));
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered[0].first, ScrollCaptureSession::Delivery::copy);
    EXPECT_TRUE(samePixels(delivered[0].second, page.longImage(start, window.top())));
    ASSERT_TRUE(session.model().paused());

    QTest::keyClick(panel, Qt::Key_C);  // resumes
    ASSERT_TRUE(waitUntil([&] { return session.isRunning(); }));
    for (int top = window.top() + 70; top < page.lastTop(); top += 70) ASSERT_TRUE(scrollTo(top)) << top << state();
    ASSERT_TRUE(scrollTo(page.lastTop()));
    // Upwards from the bottom to the top of the page.
    for (int top = page.lastTop() - 90; top > 0; top -= 90) ASSERT_TRUE(scrollTo(top)) << top << state();
    ASSERT_TRUE(scrollTo(0));
    // Not moving on from the page's top edge, the long image above it stands.
    ASSERT_TRUE(scrollTo(60));

    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(panel, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[1].first, ScrollCaptureSession::Delivery::edit);
    EXPECT_TRUE(samePixels(delivered[1].second, page.whole()));
}

// Frames come through a connection the whole process shares; its screen-sized buffer must not
// outlive the frames, or an idle program keeps it for good.
TEST(ScrollCaptureXTest, FramesGiveTheScreenBufferBackWhenTheyStop) {
    const auto source = X11ScreenSource::open();
    ASSERT_TRUE(source);
    const ScreenSource::Monitor monitor = source->monitors().constFirst();
    X11ScreenSource::shared().source().releaseMemory();  // whatever an earlier capture left
    const QSet<QByteArray> before = sharedSegments();
    ScrollCaptureScreenEnvironment screen(*source, GlobalHotkeyManager::shared());
    for (int run = 0; run < 2; ++run) {  // a paused capture resumes with new frames
        SCOPED_TRACE(run);
        auto frames = screen.openFrames(regionOf(monitor, QRect(10, 10, 300, 200)), QSize(300, 200), std::nullopt);
        ASSERT_TRUE(frames.has_value());
        bool waiting = false;
        (*frames)->start([&] { waiting = true; }, [](ScreenCaptureError) {});
        ASSERT_TRUE(waitUntil([&] { return waiting; }));
        ASSERT_TRUE((*frames)->takeFrame().has_value());
        EXPECT_EQ((sharedSegments() - before).size(), 1);
        frames->reset();
        EXPECT_TRUE((sharedSegments() - before).isEmpty());
    }
}
