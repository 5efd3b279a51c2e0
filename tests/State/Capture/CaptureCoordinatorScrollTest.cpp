/*
 * Checks how a scrolling capture starts, delivers its image and ends when it is driven through the
 * coordinator, with the desktop, the clipboard and the scrolling panel replaced by fakes. The rig
 * wires the fakes to a real application state, and startScrolling() then drags a region on the
 * overlay and waits until the panel is up. From there a test performs panel actions, asks for
 * another capture or quits; replies to a question must be in environment.answers before the call
 * that asks it. Outcomes are read from what the fakes recorded, often after a wait that runs the
 * event loop.
 */
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "Engine/Capture/ScreenCaptureEngine.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Editor/EditorViewModel.h"
#include "State/KorvaneAppState.h"
#include "State/Capture/ScrollCaptureSession.h"
#include "support/TempDir.h"
#include "support/fakes/FakeCaptureDesktop.h"
#include "support/fakes/FakeClipboard.h"
#include "support/fakes/FakeMainWindowPresenter.h"
#include "support/fakes/FakeScrollCaptureEnvironment.h"
#include "support/HangFence.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The coordinator on the fake desktop, with a scrolling capture started from the overlay.
struct Rig {
    // The order matters: the fakes and settings are in place before start(), and the scrolling
    // environment is hung on the desktop before the coordinator is attached to it.
    Rig() {
        L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
        // The fake display of the overlay is the fake scrolling display.
        environment.displays.insert(ScreenCaptureEngine::displayID(QStringLiteral("DP-1")),
                                    environment.displays.value(FakeScrollCaptureEnvironment::displayID));
        desktop.scroll = &environment;
        auto fakeClipboard = std::make_unique<FakeClipboard>();
        // The raw pointer is taken before the next line moves ownership into the state; afterwards
        // it is the test's way to the recorded writes.
        clipboard = fakeClipboard.get();
        state = std::make_unique<KorvaneAppState>(false, std::move(fakeClipboard));
        state->settings().setSaveDirectoryPath(home.file(QStringLiteral("shots")));
        state->settings().setFilenameTemplate(QStringLiteral("long"));
        coordinator().attachDesktop(desktop);
        coordinator().windows().registerMainWindow(&mainWindow);
        coordinator().start();
    }
    // This body runs before the members are destroyed, so the coordinator still exists when the
    // main window is unregistered from it.
    ~Rig() {
        coordinator().windows().unregisterMainWindow(&mainWindow);
        L10n::setLanguage(languageBefore);
    }
    CaptureCoordinator& coordinator() { return state->captureCoordinator(); }

    // Window 9, another program's, holds the region startScrolling() selects.
    void placeReader() {
        desktop.source.fakeWindows = {{.windowID = 9,
                                       .appName = QStringLiteral("Reader"),
                                       .title = QStringLiteral("Page"),
                                       .pixelFrame = QRect(50, 50, 400, 400),
                                       .pid = std::nullopt}};
        environment.windowFrames.insert(9, QRectF(50, 50, 400, 400));
    }

    // The overlay count is read before the trigger, so an overlay from an earlier capture cannot
    // end the wait. An ASSERT that fails here leaves this helper but not the calling test.
    void startScrolling() {
        const int before = desktop.overlaysMade;
        coordinator().trigger(CaptureActionKind::scrolling);
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.overlaysMade > before; }, hangFence(5000)));
        CaptureOverlayViewState& view = *desktop.lastView;
        view.mouseDown(QPointF(100, 100), {}, 1);
        view.mouseDragged(QPointF(300, 250), {});
        view.mouseUp(QPointF(300, 250), {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return environment.panel && environment.panel->shown; }, hangFence(5000)));
    }

    // Member initialisers run before the constructor's body, so this holds the language from
    // before the rig switched it.
    InterfaceLanguage languageBefore = L10n::language();
    TempHome home;
    FakeScrollCaptureEnvironment environment;
    FakeCaptureDesktop desktop;
    FakeClipboard* clipboard = nullptr;
    FakeMainWindowPresenter mainWindow;
    // Declared last and so destroyed first: the coordinator inside goes while the desktop,
    // environment and main window it was given still exist.
    std::unique_ptr<KorvaneAppState> state;
};

}  // namespace

TEST(CaptureCoordinatorScrollTest, TheRegionBecomesAScrollingCaptureThatKeepsTheCoordinatorBusy) {
    Rig rig;
    rig.desktop.titledWindowShown = true;
    rig.startScrolling();
    ASSERT_NE(rig.coordinator().scrollSession(), nullptr);
    EXPECT_TRUE(rig.coordinator().isCapturing());
    // The drag runs from (100, 100) to (300, 250), which makes a region of 200 × 150.
    EXPECT_EQ(rig.environment.openedSize, QSize(200, 150));
    EXPECT_FALSE(rig.desktop.titledWindowShown);

    // Closed without copy-on-close: the hidden windows come back and the next capture may run.
    rig.state->settings().setCopyOnClose(false);
    // Closing takes effect within the call, so the checks below need no wait.
    rig.environment.perform(ScrollPanelAction::close);
    EXPECT_EQ(rig.coordinator().scrollSession(), nullptr);
    EXPECT_FALSE(rig.coordinator().isCapturing());
    EXPECT_TRUE(rig.desktop.titledWindowShown);
    EXPECT_TRUE(rig.clipboard->written.isEmpty());
}

TEST(CaptureCoordinatorScrollTest, AWindowHoldingTheRegionIsTheTarget) {
    Rig rig;
    rig.placeReader();
    rig.startScrolling();
    // Window 9 covers 50 to 450 on both axes, so the region of 100 to 300 by 100 to 250 lies
    // wholly inside it.
    EXPECT_EQ(rig.environment.openedTarget, std::optional<std::uint32_t>(9));
    EXPECT_TRUE(rig.coordinator().scrollSession()->isRunning());
    // The window moves: the capture pauses within its next look.
    rig.environment.windowFrames[9].translate(0, 1);
    // A shift of a single pixel is enough to pause. The wait is needed because the session notices
    // it when it next looks, not when the frame changes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.coordinator().scrollSession()->model().paused(); }, hangFence(3000)));
}

// The window that had the keyboard when the capture was asked for gets it back from the overlay when
// the scrolling capture starts; a resume gives it to the scrolled window, or to that one when the
// region lies in no window. A window of ours, or none, is never activated.
TEST(CaptureCoordinatorScrollTest, TheKeyboardGoesBackToTheWindowThatHadIt) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> active;
        bool regionInWindow;
        // Both lists hold every activation since the rig was made, so afterResume begins with the
        // entries of atStart: {5, 9} means 5 at the start and 9 at the resume.
        QList<std::uint32_t> atStart, afterResume;
    } cases[] = {
        {"region in another window", 5, true, {5}, {5, 9}},
        {"region on the desktop", 5, false, {5}, {5, 5}},
        {"in a window, none had the keyboard", std::nullopt, true, {}, {9}},
        {"on the desktop, none had the keyboard", std::nullopt, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.desktop.activeWindow = c.active;
        if (c.regionInWindow) {
            rig.placeReader();
        }
        rig.startScrolling();
        EXPECT_EQ(rig.environment.activated, c.atStart);
        // Another window had the keyboard by then: the one of the capture's start is meant.
        rig.desktop.activeWindow = 77;
        rig.environment.perform(ScrollPanelAction::pause);
        rig.environment.perform(ScrollPanelAction::resume);
        // Had the resume asked the desktop again, 77 would stand in the list.
        EXPECT_EQ(rig.environment.activated, c.afterResume);
    }
}

TEST(CaptureCoordinatorScrollTest, DeliveriesGoToTheEditorAndTheClipboard) {
    Rig rig;
    rig.startScrolling();
    rig.environment.perform(ScrollPanelAction::copy);
    rig.environment.advance(std::chrono::seconds(1));  // copying while capturing waits for the screen to settle
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.clipboard->written.size() == 1; }, hangFence(5000)));
    // Copying delivers the image but leaves the session open, which the edit below relies on.
    EXPECT_NE(rig.coordinator().scrollSession(), nullptr);

    rig.environment.perform(ScrollPanelAction::edit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.coordinator().scrollSession() == nullptr; }, hangFence(5000)));
    EXPECT_EQ(rig.state->mode(), AppMode::editor);
    EXPECT_EQ(rig.state->editorVM().toastMessage(),
              std::optional(QStringLiteral("已载入截屏 200 × 150")));  // nothing copied
}

TEST(CaptureCoordinatorScrollTest, ANewCaptureCommandAsksFirstAndDiscardingStartsIt) {
    Rig rig;
    // With copy-on-close switched on, the empty clipboard at the end shows that discarding does
    // not count as closing.
    rig.state->settings().setCopyOnClose(true);
    rig.startScrolling();
    const int overlays = rig.desktop.overlaysMade;
    // Reply 2 keeps the unfinished image: the question is asked once, the session lives on and the
    // new capture is dropped.
    rig.environment.answers = {2};
    rig.coordinator().trigger(CaptureActionKind::areaOrWindow);
    EXPECT_EQ(rig.environment.questions, QStringList{QStringLiteral("当前有未完成的长图")});
    EXPECT_NE(rig.coordinator().scrollSession(), nullptr);

    rig.environment.answers = {1};  // "丢弃并新建"
    rig.coordinator().trigger(CaptureActionKind::areaOrWindow);
    // The old session is gone as soon as trigger() returns, while the overlay of the new capture
    // needs the event loop and is waited for.
    EXPECT_EQ(rig.coordinator().scrollSession(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desktop.overlaysMade > overlays; }, hangFence(5000)));
    EXPECT_TRUE(rig.clipboard->written.isEmpty());
}

TEST(CaptureCoordinatorScrollTest, QuittingWithSaveWritesTheLongImageThenQuits) {
    Rig rig;
    rig.startScrolling();
    // One counter serves the three rigs below, so its expected values add up: 1 after saving,
    // still 1 after cancelling, 2 after discarding.
    int quits = 0;
    rig.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
    rig.environment.answers = {0};  // "保存后退出"
    rig.coordinator().quitProtocol().quitAppCompletely();
    EXPECT_EQ(rig.environment.questions, QStringList{QStringLiteral("退出前保留长图？")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, hangFence(5000)));
    // Read once the quit has been counted, so the file has to be complete by then and not some
    // time later.
    const QStringList files = QDir(rig.home.file(QStringLiteral("shots"))).entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{QStringLiteral("long.png")});
    EXPECT_EQ(QImage(rig.home.file(QStringLiteral("shots/long.png"))).size(), QSize(200, 150));

    // The earlier rig is still alive here. Rigs are destroyed in reverse order, so the first one
    // restores the language last and the value from before the test wins.
    Rig cancelled;
    cancelled.startScrolling();
    cancelled.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
    cancelled.environment.answers = {2};  // "取消退出"
    cancelled.coordinator().quitProtocol().quitAppCompletely();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(cancelled.coordinator().quitProtocol().isExplicitQuitRequested);
    EXPECT_NE(cancelled.coordinator().scrollSession(), nullptr);

    Rig discarded;
    discarded.startScrolling();
    discarded.coordinator().quitProtocol().quitApplication = [&] { ++quits; };
    discarded.environment.answers = {1};  // "丢弃并退出"
    discarded.coordinator().quitProtocol().quitAppCompletely();
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(discarded.coordinator().scrollSession(), nullptr);
    // A folder that was never created also gives an empty list, so this holds whether or not
    // discarding made it.
    EXPECT_TRUE(QDir(discarded.home.file(QStringLiteral("shots"))).entryList(QDir::Files).isEmpty());
}
