/*
 * Drives a ScrollCaptureSession through whole captures with a fake desktop in place of screen,
 * windows and clock. Each Rig sets the language, builds a session on its fake environment and
 * records what the callbacks receive; a test then starts it with a seed frame, shows further
 * frames, performs panel actions and reads the result from the preview model, the panel and the
 * delivery list. Two kinds of time are at work: session time moves when a test calls advance,
 * while stitching and clock ticks need the event loop, hence the waits. The last test checks a
 * ScrollPreview alone, without a session.
 */
#include "Engine/Capture/ScrollTestFrames.h"
#include "Models/Settings/InterfaceLanguage.h"
#include "Models/L10n.h"
#include "State/Capture/ScrollCaptureSession.h"
#include "support/fakes/FakeScrollCaptureEnvironment.h"
#include "support/HangFence.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Delivery = ScrollCaptureSession::Delivery;
using EnvironmentChange = std::function<void(FakeScrollCaptureEnvironment&)>;

// These literals match the model's texts only while the language is simplified Chinese, so a test
// comparing against them has to set that language first, as Rig does.
const QString runningText = QStringLiteral("缓慢滚动正文");
const QString pausedText = QStringLiteral("已暂停截取");
const QString limitText = QStringLiteral("已达容量上限");
const QString displayText = QStringLiteral("显示器已断开或配置已更改");
const QString targetText = QStringLiteral("目标窗口已移动或关闭");
const QString failedText = QStringLiteral("未能交付长图，当前结果已保留");

// One call of the deliver callback. The image is held by value; QImage shares its pixels until one
// copy is written to, so the record stays as it was delivered.
struct Delivered {
    QImage image;
    Delivery delivery;
};

// The frame spans x 80 to 480 and y 60 to 660, so the region at (100, 100) starts inside it. Rig
// gives the same frame to the environment and to the session; a difference of one point between
// the two is enough to refuse a start.
CapturableWindowInfo targetWindow() {
    const QRectF frame(80, 60, 400, 600);
    return CapturableWindowInfo{42, QStringLiteral("Reader"), QStringLiteral("Page"), frame};
}

// One scrolling capture over the fake desktop, selecting a 320-point-wide region at (100, 100) of
// display 7 inside window 42; frames are cut from a known page, deliveries answer as the test says.
struct Rig {
    // The callbacks capture this, so a Rig has to stay where it was built for as long as its
    // session lives.
    explicit Rig(const EnvironmentChange& beforeConstruction = {}) {
        L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
        // The window must be known to the environment with the very frame the session is given, or
        // start would pause with the target text.
        environment.windowFrames.insert(42, targetWindow().frame);
        // Runs after the defaults are in place, so a test can override them, and before the
        // session exists, so the session is built from the changed environment.
        if (beforeConstruction) beforeConstruction(environment);
        ScrollCaptureSession::Callbacks callbacks{
            .copyOnClose = [this] { return copyOnClose; },
            .deliver =
                [this](const QImage& image, Delivery delivery, std::function<void(bool)> done) {
            delivered.append({image, delivery});
            if (answerAtOnce)
                done(deliveryWorks);
            else
                pendingAnswer = std::move(done);
            },
            .closed = [this] { ++closed; },
            };
        // Region as fractions of the display: with 1600 by 1000 points, 0.0625 × 1600 and 0.1 ×
        // 1000 give the corner (100, 100), and 0.2 × 1600 gives the width 320. Changing the page's
        // view height means changing 0.22 as well.
        const CaptureRegionRecord region{FakeScrollCaptureEnvironment::displayID, QRectF(0.0625, 0.1, 0.2, 0.22)};
        // The size in pixels and the rectangle in points carry the same numbers, so one pixel
        // stands for one point here, and the tests can compare image rows with scroll distances
        // directly.
        session = std::make_unique<ScrollCaptureSession>(environment, region, QSize(320, page.viewHeight()),
                                                         QRectF(100, 100, 320, page.viewHeight()), targetWindow(),
                                                         targetWindow().windowID, std::move(callbacks));
        // Ticks in real time, about every millisecond, so that a change of session time or of the
        // target window is noticed soon after a test makes it. It must be set before start.
        session->clockIntervalMs = 1;
    }
    // Puts the process-wide language back, so that tests running later in the same process are not
    // affected.
    ~Rig() { L10n::setLanguage(languageBefore); }

    const ScrollPreview& model() const { return session->model(); }
    FakeScrollCaptureEnvironment::Panel& panel() { return *environment.panel; }
    // Also serves starts that are refused: the panel is shown then too, paused. ASSERT_TRUE leaves
    // just this helper when it fails, not the calling test, and needs a void function; the same
    // goes for the other helpers that wait.
    void start() {
        session->start(page.frameAt(0));
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel().shown; }, hangFence(20000)));
    }
    // Shows the page scrolled to `top` and lets the stitching result come back.
    void scrollTo(int top) {
        environment.showFrame(page.frameAt(top));
        settle();
    }
    // Waits until every frame shown is stitched and no delivery is under way (a closed session
    // stays busy).
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
            // There is no stream while the session is paused, so frames may be null. A filled slot
            // is a frame shown but not yet taken by the session.
            const bool frameWaiting = environment.frames && environment.frames->slot;
            return !frameWaiting && !session->isStitchingFrame() && (!model().busy() || session->isFinished());
            },
            hangFence(20000)));
    }
    void perform(ScrollPanelAction action) { environment.perform(action); }
    // Performs an action that may deliver and waits for its outcome. The advance is needed because
    // a running capture holds the delivery back until session time has passed; without it the wait
    // would run into its limit.
    void finishWith(ScrollPanelAction action) {
        perform(action);
        environment.advance(1s);  // a delivery asked for while capturing waits for the screen to settle
        // Either condition ends the wait: a failed delivery or a plain copy clears busy, while a
        // closed session stays busy and is recognised by the closed count.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model().busy() || closed > 0; }, hangFence(20000)));
        settle();
    }

    // Initialised before the constructor body runs, so it holds the language from before
    // setLanguage.
    InterfaceLanguage languageBefore = L10n::language();
    ScrollTestFrames::Page page;
    // Declared before session and therefore destroyed after it, as the session works on this very
    // object: changes that tests make here later reach it.
    FakeScrollCaptureEnvironment environment;
    std::unique_ptr<ScrollCaptureSession> session;
    bool copyOnClose = true;
    bool deliveryWorks = true;
    bool answerAtOnce = true;
    // Holds the completion of an unanswered delivery when answerAtOnce is false. Until the test
    // calls it, the session stays busy.
    std::function<void(bool)> pendingAnswer;
    // Grows over the life of the Rig, so tests with several deliveries compare against an earlier
    // size.
    QList<Delivered> delivered;
    int closed = 0;
};

}  // namespace

TEST(ScrollCaptureSessionTest, StartsRunningBesideTheSelectionWithTheSeedAsFirstRows) {
    Rig rig;
    rig.start();
    EXPECT_FALSE(rig.model().paused());
    EXPECT_EQ(rig.model().status(), runningText);
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight());
    EXPECT_FALSE(rig.model().preview().isNull());
    EXPECT_EQ(rig.environment.streamsOpened, 1);
    EXPECT_EQ(rig.environment.openedSize, QSize(320, rig.page.viewHeight()));
    EXPECT_EQ(rig.environment.openedTarget, std::optional<std::uint32_t>(42));
    EXPECT_TRUE(rig.environment.escape != nullptr);
    EXPECT_TRUE(rig.environment.watchers.interrupted != nullptr);
    // Right of the selection: 300 wide, the seed scaled to that width plus the bar.
    const QRectF frame = rig.panel().frame();
    // The selection ends at 100 + 320 = 420, and the panel stands 6 points to the right of it.
    EXPECT_EQ(frame.left(), 426);
    EXPECT_EQ(frame.width(), 300);
    // The image is scaled by 300 / 320 and rounded up, then 38 points are added for the bar. A
    // view 220 rows high, for instance, gives 206.25, so 207 + 38 = 245.
    EXPECT_EQ(frame.height(), std::ceil(300.0 * rig.page.viewHeight() / 320) + 38);
    EXPECT_EQ(rig.model().panelSize(), frame.size());
    // The panel must not take the keyboard while capturing, so that keys still go to the window
    // being scrolled.
    EXPECT_FALSE(rig.panel().key);
}

// Frames read from the screen would show the panel over the region: it is kept out of it then, and
// free to go anywhere when the frames are the window's own pixels.
TEST(ScrollCaptureSessionTest, ThePanelKeepsOutOfTheRegionOnlyWhenFramesComeFromTheScreen) {
    for (const bool fromTheWindow : {false, true}) {
        SCOPED_TRACE(fromTheWindow ? "window's own pixels" : "screen");
        Rig rig([&](FakeScrollCaptureEnvironment& environment) { environment.framesFromTheWindow = fromTheWindow; });
        rig.start();
        // An optional from the start, so that both branches of the conditional below have a common
        // type.
        const std::optional<QRectF> region = QRectF(100, 100, 320, rig.page.viewHeight());
        EXPECT_EQ(rig.panel().keptOutOf, fromTheWindow ? std::nullopt : region);
    }
}

// Most causes are applied after construction, so that the session is built on a valid desktop and
// finds it changed at start. The memory case has to come before, because the session is to be
// built with that small budget. In each case the panel appears paused with its reason, and neither
// a stream nor the Escape hook is opened.
TEST(ScrollCaptureSessionTest, AStartThatCannotRunPausesWithoutAStream) {
    struct Case {
        const char* name;
        EnvironmentChange beforeConstruction;
        EnvironmentChange afterConstruction;
        QString status;
        bool limited;
    };
    const Case cases[] = {
        {"screen locked", {}, [](auto& e) { e.locked = true; }, pausedText, false},
        {"display gone", {}, [](auto& e) { e.displays.clear(); }, displayText, false},
        {"display resized",
         {},
         [](auto& e) { e.displays[e.displayID].geometry = QRect(0, 0, 1601, 1000); },
         displayText,
         false},
        {"display rescaled", {}, [](auto& e) { e.displays[e.displayID].scale = 2; }, displayText, false},
        {"target moved by a point", {}, [](auto& e) { e.windowFrames[42].translate(1, 0); }, targetText, false},
        {"target closed", {}, [](auto& e) { e.windowFrames.remove(42); }, targetText, false},
        // 64 KiB of memory: a budget of 1 KiB, below the seed's rows.
        {"seed beyond the limit", [](auto& e) { e.memory = 64 << 10; }, {}, limitText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.beforeConstruction);
        // An empty std::function throws when called, and the memory case leaves this one empty.
        if (c.afterConstruction) c.afterConstruction(rig.environment);
        rig.start();
        EXPECT_TRUE(rig.model().paused());
        EXPECT_EQ(rig.model().status(), c.status);
        EXPECT_EQ(rig.model().limited(), c.limited);
        EXPECT_EQ(rig.environment.streamsOpened, 0);
        EXPECT_EQ(rig.environment.escape, nullptr);
        // Resuming is refused the same way while the cause lasts; a limit never lifts.
        rig.perform(ScrollPanelAction::resume);
        // The count staying at zero shows that resume checks the cause before opening a stream,
        // rather than opening one and closing it again.
        EXPECT_EQ(rig.environment.streamsOpened, 0);
        EXPECT_EQ(rig.model().status(), c.status);
    }
}

TEST(ScrollCaptureSessionTest, ScrollingFramesGrowTheLongImageAndSayWhereTheViewIs) {
    Rig rig;
    rig.start();
    rig.scrollTo(100);
    // The view moved down by 100 rows, and just those new rows are added to the seed.
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight() + 100);
    EXPECT_EQ(rig.model().offset(), 100);
    EXPECT_EQ(rig.model().status(), runningText);
    // Height is not touched by going back: the view at 40 lies within what was taken at 0 and 100,
    // so only offset and status follow it.
    rig.scrollTo(40);  // back inside captured rows
    EXPECT_EQ(rig.model().status(), QStringLiteral("正在浏览已截内容"));
    EXPECT_EQ(rig.model().offset(), 40);
    rig.scrollTo(40);  // the same view again: the running text comes back
    EXPECT_EQ(rig.model().status(), runningText);
    rig.environment.showFrame(ScrollTestFrames::noise(320, rig.page.viewHeight(), 99));  // unrelated content
    rig.settle();
    EXPECT_TRUE(rig.model().seeking());
    EXPECT_EQ(rig.model().status(), QStringLiteral("慢慢滚回最近截过的内容"));
    // A frame is placed by the rows it shares with the captured ones. A view shows 160 body rows,
    // so the captures at 0 and 100 cover body rows 0 to 260; the frame at 200 shows 200 to 360,
    // overlaps by 60 and adds 100.
    rig.scrollTo(200);
    EXPECT_FALSE(rig.model().seeking());
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight() + 200);
    // The panel grew upwards: its bottom edge stayed.
    const QRectF frame = rig.panel().frame();
    EXPECT_EQ(frame.height(), std::ceil(300.0 * rig.model().height() / 320) + 38);
}

TEST(ScrollCaptureSessionTest, PauseStopsEverythingAndDropsALateFrame) {
    Rig rig;
    rig.start();
    rig.environment.showFrame(rig.page.frameAt(100));
    // The order matters: no event loop runs between showing the frame and pausing, so the
    // stitching result can arrive only after the pause. The unchanged height below proves that it
    // was dropped.
    rig.perform(ScrollPanelAction::pause);  // before the frame's result is back
    rig.settle();
    EXPECT_TRUE(rig.model().paused());
    EXPECT_EQ(rig.model().status(), pausedText);
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight());
    EXPECT_EQ(rig.environment.frames, nullptr);
    EXPECT_EQ(rig.environment.escape, nullptr);
    // With the system-wide Escape hook gone, the panel needs the keyboard to receive its own keys.
    EXPECT_TRUE(rig.panel().key);

    // C resumes: the scrolled window gets the keyboard back, the panel stays in view without it.
    rig.perform(ScrollPanelAction::resume);
    EXPECT_FALSE(rig.model().paused());
    // The list has a single entry, which also shows that the start did not activate the window;
    // resuming did.
    EXPECT_EQ(rig.environment.activated, QList<std::uint32_t>{42});
    EXPECT_TRUE(rig.panel().shown);
    EXPECT_FALSE(rig.panel().key);
    // Pausing closed the first stream, so resuming opens a second one instead of reusing it.
    EXPECT_EQ(rig.environment.streamsOpened, 2);
    rig.scrollTo(100);
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight() + 100);
}

TEST(ScrollCaptureSessionTest, EscapeAnywherePausesThenEscapeInThePanelCloses) {
    Rig rig;
    rig.start();
    // This is the hook for Escape pressed in whatever window has the keyboard. It only pauses; the
    // Escape inside the panel, below, is a separate action that closes, and copies first because
    // copyOnClose is true by default.
    rig.environment.escape();
    EXPECT_TRUE(rig.model().paused());
    EXPECT_TRUE(rig.panel().key);
    EXPECT_EQ(rig.environment.escape, nullptr);
    rig.finishWith(ScrollPanelAction::escape);
    ASSERT_EQ(rig.delivered.size(), 1);
    EXPECT_EQ(rig.delivered[0].delivery, Delivery::copyAndClose);
    EXPECT_EQ(rig.closed, 1);
    EXPECT_FALSE(rig.panel().shown);
}

TEST(ScrollCaptureSessionTest, InterruptionsPauseAndMemoryPressureLimitsForGood) {
    Rig rig;
    rig.start();
    // The notice says that some display changed, not which one. The session has to compare its own
    // display with what it started from and carry on if they agree.
    rig.environment.watchers.displaysChanged();  // nothing changed for this display
    EXPECT_FALSE(rig.model().paused());
    rig.environment.watchers.interrupted();
    EXPECT_EQ(rig.model().status(), pausedText);
    rig.perform(ScrollPanelAction::resume);
    rig.environment.displays[FakeScrollCaptureEnvironment::displayID].geometry.setWidth(1280);
    rig.environment.watchers.displaysChanged();
    EXPECT_TRUE(rig.model().paused());
    EXPECT_EQ(rig.model().status(), displayText);
    // Arrives while the session is already paused for the display. The limit still takes hold and
    // its text replaces the display text.
    rig.environment.watchers.memoryPressure();
    EXPECT_TRUE(rig.model().limited());
    EXPECT_EQ(rig.model().status(), limitText);
    // Removes the display cause, so that the refused resume below can come from the limit alone.
    rig.environment.displays[FakeScrollCaptureEnvironment::displayID].geometry.setWidth(1600);
    rig.perform(ScrollPanelAction::resume);
    EXPECT_TRUE(rig.model().paused());
    EXPECT_EQ(rig.model().status(), limitText);
    // Finishing still works.
    rig.finishWith(ScrollPanelAction::edit);
    EXPECT_EQ(rig.closed, 1);
}

TEST(ScrollCaptureSessionTest, TheClockHintsAtIdleTimePausesAfterTwoMinutesAndWatchesTheTarget) {
    Rig rig;
    rig.start();
    rig.environment.advance(31s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rig.model().status() == QStringLiteral("尚未接到新内容"); }, hangFence(20000)));
    // New rows restart the idle time and clear the hint.
    rig.scrollTo(100);  // new rows
    EXPECT_EQ(rig.model().status(), runningText);
    rig.environment.advance(31s);
    // At 31 s without new rows the hint would be due, but the seeking text takes precedence over
    // it.
    rig.environment.showFrame(ScrollTestFrames::noise(320, rig.page.viewHeight(), 5));  // seeking: no hint
    rig.settle();
    rig.settle();
    EXPECT_EQ(rig.model().status(), QStringLiteral("慢慢滚回最近截过的内容"));
    // Now 31 + 90 = 121 s have passed since the last new rows, but only 90 s since the unrelated
    // frame. The pause therefore shows that a frame which adds nothing does not restart the two
    // minutes.
    rig.environment.advance(90s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model().paused(); }, hangFence(20000)));
    EXPECT_EQ(rig.model().status(), pausedText);

    rig.perform(ScrollPanelAction::resume);
    EXPECT_FALSE(rig.model().paused());
    // One point higher than the 600 the session knows. No watcher is called here: the clock tick
    // has to find the change by itself.
    rig.environment.windowFrames[42].setHeight(601);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model().paused(); }, hangFence(20000)));
    EXPECT_EQ(rig.model().status(), targetText);
}

TEST(ScrollCaptureSessionTest, FinishingDeliversTheWholeLongImage) {
    struct Case {
        const char* name;
        ScrollPanelAction action;
        bool copyOnClose;
        bool works;
        // Empty where the long image is thrown away, in which case nothing may reach the deliver
        // callback.
        std::optional<Delivery> delivery;
        bool closes;
    };
    const Case cases[] = {
        {"edit", ScrollPanelAction::edit, true, true, Delivery::edit, true},
        {"copy stays open", ScrollPanelAction::copy, true, true, Delivery::copy, false},
        {"close copies first", ScrollPanelAction::close, true, true, Delivery::copyAndClose, true},
        {"close without copy-on-close discards", ScrollPanelAction::close, false, true, std::nullopt, true},
        {"failed edit keeps the image", ScrollPanelAction::edit, true, false, Delivery::edit, false},
        {"failed copy on close keeps the image", ScrollPanelAction::close, true, false, Delivery::copyAndClose, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.copyOnClose = c.copyOnClose;
        rig.deliveryWorks = c.works;
        rig.start();
        // Each step of 100 is less than the 160 body rows in view, so every frame overlaps the one
        // before. The last view ends at 300 + 160 = 460, the body row where the expected image
        // stops.
        for (const int top : {100, 200, 300}) rig.scrollTo(top);
        rig.finishWith(c.action);
        ASSERT_EQ(rig.delivered.size(), c.delivery ? 1 : 0);
        if (c.delivery) {
            EXPECT_EQ(rig.delivered[0].delivery, *c.delivery);
            EXPECT_EQ(rig.delivered[0].image,
                      ScrollTestFrames::stack(rig.page.header, rig.page.body, 0, 460, rig.page.footer));
        }
        EXPECT_EQ(rig.closed, c.closes ? 1 : 0);
        EXPECT_EQ(rig.panel().shown, !c.closes);
        // Holds in every case: finishing stops the capture, and a copy or a failed delivery leaves
        // it paused with the image kept for another try.
        EXPECT_TRUE(rig.model().paused());
        if (!c.works) {
            EXPECT_FALSE(rig.model().busy());
            EXPECT_EQ(rig.model().status(), failedText);
        }
    }
}

TEST(ScrollCaptureSessionTest, CopyShowsTheBadgeUntilResumeAndRefusesWhileBusy) {
    Rig rig;
    rig.start();
    rig.finishWith(ScrollPanelAction::copy);
    EXPECT_TRUE(rig.model().copied());
    EXPECT_TRUE(rig.model().paused());
    rig.perform(ScrollPanelAction::resume);
    EXPECT_FALSE(rig.model().copied());

    // From here the delivery stays open, which keeps the session busy while other commands are
    // tried on it.
    rig.answerAtOnce = false;
    rig.perform(ScrollPanelAction::copy);
    rig.environment.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pendingAnswer != nullptr; }, hangFence(20000)));
    EXPECT_TRUE(rig.model().busy());
    rig.perform(ScrollPanelAction::edit);  // refused while busy
    rig.session->requestReplacement([] { ADD_FAILURE() << "no new capture while busy"; });
    int cancelled = 0;
    // While busy, quitting is refused without asking: the reply is cancel, the first callback runs
    // once, and the one for a later answer must not run.
    EXPECT_EQ(rig.session->terminationReply([&] { ++cancelled; }, [](bool) { ADD_FAILURE(); }),
              TerminationReply::cancel);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(rig.environment.questions.isEmpty());
    // The first copy and the pending one; the edit refused above added nothing.
    EXPECT_EQ(rig.delivered.size(), 2);
    rig.pendingAnswer(true);
    EXPECT_TRUE(rig.model().copied());
    // The badge lasts 1300 ms of session time. Its end is checked right after advance, without
    // running the event loop, so it comes from advance itself and not from a clock tick.
    rig.environment.advance(1299ms);
    EXPECT_TRUE(rig.model().copied());
    rig.environment.advance(1ms);  // 1.3 s later
    EXPECT_FALSE(rig.model().copied());
}

// Copying while the page scrolls, again and again: a frame grabbed mid-repaint leaves stale rows at
// the long image's edge; the copy waits until no new frame came for a moment, so the settled frame
// that follows mends them, and what is copied is the page. A page that keeps moving is copied
// after a second at most.
TEST(ScrollCaptureSessionTest, CopyingWhileScrollingWaitsForTheScreenToSettle) {
    Rig rig;
    rig.start();
    // Like Rig::settle but without the check for busy: a copy requested here may be waiting for
    // session time that only the test advances, so waiting for it to end would hang until the
    // limit.
    const auto stitched = [&rig] {
        return QTest::qWaitFor(
            [&rig] {
            return !(rig.environment.frames && rig.environment.frames->slot) && !rig.session->isStitchingFrame();
            },
            hangFence(20000));
    };
    int top = 0;
    for (const int step : {20, 25, 15, 30, 20, 10}) {
        SCOPED_TRACE(top + step);
        // A frame for the new position that still holds rows from the old one, as if grabbed in
        // the middle of a repaint.
        rig.environment.showFrame(rig.page.tornFrameAt(top + step, top));
        ASSERT_TRUE(stitched());
        const auto copies = rig.delivered.size();
        rig.perform(ScrollPanelAction::copy);
        rig.environment.advance(100ms);
        EXPECT_EQ(rig.delivered.size(), copies) << "copied before the screen settled";
        top += step;
        rig.environment.showFrame(rig.page.frameAt(top));
        ASSERT_TRUE(stitched());
        // By now 250 ms have passed since the copy was asked for but 150 ms since the last frame.
        // That nothing is delivered shows that the new frame restarted the wait.
        rig.environment.advance(150ms);  // still within 200 ms of the last frame
        EXPECT_EQ(rig.delivered.size(), copies);
        rig.environment.advance(50ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.delivered.size() == copies + 1; }, hangFence(20000)));
        EXPECT_EQ(rig.delivered.back().delivery, Delivery::copy);
        EXPECT_TRUE(rig.delivered.back().image == rig.page.longImage(0, top)) << "stale rows copied";
        rig.settle();
        // Copying paused the session; the next round needs a running stream to show its frames.
        rig.perform(ScrollPanelAction::resume);
    }

    // Frames every 150 ms: never 200 ms without one, so the copy comes at the one-second bound.
    const auto copies = rig.delivered.size();
    rig.perform(ScrollPanelAction::copy);
    // Six rounds reach 900 ms and must not copy yet; the seventh passes 1000 ms, within the round,
    // and may. Its frame was shown at 900 ms, before the bound, so the copy has to include it.
    for (int i = 0; i < 7 && rig.delivered.size() == copies; ++i) {
        top += 5;
        rig.environment.showFrame(rig.page.frameAt(top));
        ASSERT_TRUE(stitched());
        rig.environment.advance(150ms);
        // Lets a delivery that came too early reach the callback, so that the check below can see
        // it.
        QCoreApplication::processEvents();
        if (i < 6) EXPECT_EQ(rig.delivered.size(), copies) << "copied after " << (i + 1) * 150 << " ms";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.delivered.size() == copies + 1; }, hangFence(20000)));
    EXPECT_TRUE(rig.delivered.back().image == rig.page.longImage(0, top));
}

TEST(ScrollCaptureSessionTest, ANewCaptureAsksWhatBecomesOfTheLongImage) {
    struct Case {
        const char* name;
        // Index of the button the fake presses, in the order of buttonTitles: 0 edits, 1 discards,
        // 2 cancels.
        int answer;
        bool works;
        std::optional<Delivery> delivery;
        bool thenRuns;
        bool closes;
    };
    const Case cases[] = {
        {"edit current, then the new capture", 0, true, Delivery::edit, true, true},
        {"edit current fails: no new capture", 0, false, Delivery::edit, false, false},
        {"discard and start anew copies nothing", 1, true, std::nullopt, true, true},
        {"cancel", 2, true, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        // Stated although it is the default: discarding must not copy even when closing normally
        // would.
        rig.copyOnClose = true;
        rig.deliveryWorks = c.works;
        rig.start();
        rig.environment.answers = {c.answer};
        int thenRan = 0;
        rig.session->requestReplacement([&] { ++thenRan; });
        // No session time is advanced here, so this delivery does not go through the wait that a
        // copy requested while capturing has. Asking leaves the session paused, also when the
        // answer is cancel.
        rig.settle();
        EXPECT_EQ(rig.environment.questions, QStringList{QStringLiteral("当前有未完成的长图")});
        EXPECT_EQ(rig.environment.buttonTitles,
                  (QStringList{QStringLiteral("编辑当前截图"), QStringLiteral("丢弃并新建"), QStringLiteral("取消")}));
        ASSERT_EQ(rig.delivered.size(), c.delivery ? 1 : 0);
        if (c.delivery) {
            EXPECT_EQ(rig.delivered[0].delivery, *c.delivery);
        }
        EXPECT_EQ(thenRan, c.thenRuns ? 1 : 0);
        EXPECT_EQ(rig.closed, c.closes ? 1 : 0);
        EXPECT_TRUE(rig.model().paused());
    }
}

TEST(ScrollCaptureSessionTest, QuittingAsksToSaveDiscardOrStay) {
    struct Case {
        const char* name;
        int answer;
        bool works;
        TerminationReply reply;
        // The value given to the second callback, or empty if it was not called. It is called only
        // after a reply of later: with true once the image is saved, with false if saving fails.
        std::optional<bool> answeredLater;
        bool cancelled;
        bool closes;
    };
    const Case cases[] = {
        {"save and quit", 0, true, TerminationReply::later, true, false, true},
        {"save fails: keep running", 0, false, TerminationReply::later, false, true, false},
        {"discard and quit", 1, true, TerminationReply::now, std::nullopt, false, true},
        {"cancel quit", 2, true, TerminationReply::cancel, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.deliveryWorks = c.works;
        rig.start();
        rig.environment.answers = {c.answer};
        int cancelled = 0;
        std::optional<bool> later;
        // Saving takes time, so that answer replies later and decides through the second callback.
        // Discarding and cancelling are settled at once. The first callback runs whenever the
        // program stays open, be it by choice or because saving failed.
        EXPECT_EQ(rig.session->terminationReply([&] { ++cancelled; }, [&](bool quit) { later = quit; }), c.reply);
        rig.settle();
        EXPECT_EQ(rig.environment.questions, QStringList{QStringLiteral("退出前保留长图？")});
        EXPECT_EQ(rig.environment.buttonTitles, (QStringList{QStringLiteral("保存后退出"), QStringLiteral("丢弃并退出"),
                                                             QStringLiteral("取消退出")}));
        EXPECT_EQ(later, c.answeredLater);
        EXPECT_EQ(cancelled, c.cancelled ? 1 : 0);
        EXPECT_EQ(rig.closed, c.closes ? 1 : 0);
        EXPECT_EQ(rig.delivered.size(), c.answer == 0 ? 1 : 0);
        if (c.answer == 0) {
            EXPECT_EQ(rig.delivered[0].delivery, Delivery::saveAndQuit);
        }
        if (!c.works) {
            EXPECT_EQ(rig.model().status(), failedText);
        }
    }
}

TEST(ScrollCaptureSessionTest, ClosingTwiceCallsClosedOnceAndIgnoresLaterCommands) {
    Rig rig;
    // Closing without a copy needs no delivery, so the session is finished as soon as the first
    // close returns and the next commands meet a closed session.
    rig.copyOnClose = false;
    rig.start();
    rig.perform(ScrollPanelAction::close);
    rig.perform(ScrollPanelAction::close);
    rig.perform(ScrollPanelAction::resume);
    EXPECT_EQ(rig.closed, 1);
    EXPECT_TRUE(rig.model().paused());
    EXPECT_EQ(rig.environment.streamsOpened, 1);
    // The watchers must be released on closing, so that a later notice cannot call into a finished
    // session.
    EXPECT_EQ(rig.environment.watchers.interrupted, nullptr);
}

TEST(ScrollCaptureSessionTest, AStreamFailurePausesWithItsOwnText) {
    // The stream fails on opening, after the checks at start have passed; the second half of the
    // test lets a running stream fail instead.
    Rig rig([](auto& e) { e.openError = ScreenCaptureError::displayNotFound(); });
    rig.start();
    EXPECT_TRUE(rig.model().paused());
    EXPECT_EQ(rig.model().status(), QStringLiteral("未找到可截取的显示器"));
    EXPECT_EQ(rig.model().height(), rig.page.viewHeight());  // rows kept

    // Built while the first Rig still lives, so the language it remembers is the simplified
    // Chinese set by that one. Destruction in reverse order passes through this value and ends at
    // the original language.
    Rig running;
    running.start();
    running.environment.frames->failed(ScreenCaptureError::displayNotFound());
    EXPECT_EQ(running.model().status(), QStringLiteral("未找到可截取的显示器"));
    EXPECT_TRUE(running.model().paused());
}

TEST(ScrollPreviewTest, StartsAsThePanelFirstShowsAndAnnouncesRealChangesOnly) {
    const InterfaceLanguage languageBefore = L10n::language();
    L10n::setLanguage(InterfaceLanguage::simplifiedChinese);
    ScrollPreview model;
    // Restored before the checks, so the status below can match only if the model took its text
    // when it was constructed.
    L10n::setLanguage(languageBefore);
    EXPECT_EQ(model.status(), runningText);
    EXPECT_TRUE(model.preview().isNull());
    EXPECT_EQ(model.height(), 0);
    EXPECT_EQ(model.panelSize(), QSizeF(300, 180));
    int changes = 0;
    QObject::connect(&model, &ScrollPreview::changed, [&] { ++changes; });
    model.setStatus(pausedText);
    model.setStatus(pausedText);
    model.setPanelSize(QSizeF(300, 180));
    // Only the first call changes a value: the second repeats the status, and the size equals the
    // one the model starts with.
    EXPECT_EQ(changes, 1);
}
