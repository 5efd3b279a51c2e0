/*
 * Exercises CaptureOverlayController from present() or runCountdown() to its final callback, using
 * a fake host that records what the controller asks for. Mouse and key input goes straight into
 * the view states returned by views(), and results come back through callbacks that count into
 * Reports. The countdown tests run on a ManualTimerSource, so no time passes until advance() is
 * called. Each test declares the host before the controller, because the surfaces, the countdown
 * and the escape watch refer back to the host and must not outlive it.
 */
#include "State/Capture/CaptureCountdownSurface.h"
#include "State/Capture/CaptureOverlayController.h"
#include "State/Capture/CaptureOverlayHost.h"
#include "State/Capture/CaptureOverlaySharedState.h"
#include "State/Capture/CaptureOverlaySurface.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "support/fakes/FakeCaptureOverlayPointer.h"
#include "support/fakes/ManualTimerSource.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct FakeHost final : CaptureOverlayHost {
    struct Surface final : CaptureOverlaySurface {
        Surface(FakeHost& host, std::uint32_t id) : host(host), id(id) {}
        void show() override { host.shown.append(id); }
        // Answers synchronously, so a refused grab reaches the controller while its call to
        // makeKeyAndGrab is still on the stack.
        void makeKeyAndGrab(std::function<void(bool)> done) override {
            host.keyed.append(id);
            done(host.grabGranted);
        }
        void hide() override { host.hidden.append(id); }
        FakeHost& host;
        std::uint32_t id;
    };

    struct Countdown final : CaptureCountdownSurface {
        explicit Countdown(FakeHost& host) : host(host) {}
        // The countdown has no hide call; destroying the object is what takes it down, and this
        // flag lets a test see that.
        ~Countdown() override { host.countdownUp = false; }
        void setNumber(int number) override { host.numbers.append(number); }
        FakeHost& host;
    };

    CaptureOverlayPointer& pointer() override { return fakePointer; }
    // The id comes from the view's own snapshot, so the shown, keyed and hidden lists hold display
    // ids in call order.
    std::unique_ptr<CaptureOverlaySurface> makeOverlaySurface(CaptureOverlayViewState& state) override {
        return std::make_unique<Surface>(*this, state.snapshot().displayID);
    }
    std::unique_ptr<CaptureCountdownSurface> showCountdown(const QRectF& frame, int number) override {
        countdownFrame = frame;
        // The first number arrives here and later ones through setNumber, so one list holds the
        // whole sequence.
        numbers.append(number);
        countdownUp = true;
        return std::make_unique<Countdown>(*this);
    }
    std::unique_ptr<QObject> watchEscape(std::function<void()> pressed) override {
        escape = std::move(pressed);
        auto watch = std::make_unique<QObject>();
        // Ties the stored handler to the lifetime of the returned object: once its owner destroys
        // the watch, escape is empty, which a test can check as a bool.
        QObject::connect(watch.get(), &QObject::destroyed, [this] { escape = nullptr; });
        return watch;
    }
    QRectF visibleFrameUnderPointer() override { return QRectF(0, 0, 1440, 900); }
    void copyToClipboard(const QImage& image) override { copied.append(image); }
    void setOverlayActive(bool active) override { overlayActive = active; }
    void showToast(const QString& message, const QString&) override { toasts.append(message); }

    FakeCaptureOverlayPointer fakePointer;
    bool grabGranted = true;
    QList<std::uint32_t> shown, keyed, hidden;
    QList<int> numbers;
    QRectF countdownFrame;
    bool countdownUp = false;
    std::function<void()> escape;
    QList<QImage> copied;
    QStringList toasts;
    bool overlayActive = false;
};

// At scale 1 one point is one pixel, so a crop's pixel size equals the dragged size in points.
CapturedDisplaySnapshot display(std::uint32_t id, QRectF frame) {
    QImage image(frame.size().toSize(), QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::darkCyan);
    return CapturedDisplaySnapshot{id, frame, frame, 1, image};
}

// Outcomes and cancels are counted separately so that a test can tell a double report from a
// report of the wrong kind.
struct Reports {
    int outcomes = 0;
    int cancels = 0;
    std::optional<CaptureOverlaySelectionOutcome> last;
};

// The displays touch at x = 800 in screen coordinates, so a screen x of 1000 falls on display 2.
// The callbacks hold a reference to reports, which must still exist when they fire.
CaptureOverlayController::Presentation presentation(Reports& reports, bool copyOnClose = false) {
    return {
        .displays = {display(1, QRectF(0, 0, 800, 600)), display(2, QRectF(800, 0, 800, 600))},
        .copyOnClose = copyOnClose,
        .onOutcome =
            [&reports](CaptureOverlaySelectionOutcome outcome) {
        ++reports.outcomes;
        reports.last = outcome;
        },
        .onCancel = [&reports] { ++reports.cancels; },
        };
}

// Points are local to the view: (10, 10) on display 2 is (810, 10) on screen.
void drag(CaptureOverlayViewState& view, QPointF from, QPointF to) {
    view.mouseDown(from, {}, 1);
    view.mouseDragged(to, {});
    view.mouseUp(to, {});
}

}  // namespace

TEST(CaptureOverlayControllerTest, PresentShowsEveryDisplayAndKeysThePointersOne) {
    FakeHost host;
    CaptureOverlayController controller(host);
    Reports reports;
    host.fakePointer.position = QPointF(1000, 10);
    controller.present(presentation(reports));
    EXPECT_EQ(host.shown, (QList<std::uint32_t>{1, 2}));
    EXPECT_EQ(host.keyed, (QList<std::uint32_t>{2}));
    EXPECT_TRUE(host.overlayActive);

    // Outside every display the first one is key.
    host.keyed.clear();
    host.fakePointer.position = QPointF(5000, 10);
    // Presents again while the first overlay is still up, without ending it by hand.
    controller.present(presentation(reports));
    EXPECT_EQ(host.keyed, (QList<std::uint32_t>{1}));
    EXPECT_EQ(reports.outcomes + reports.cancels, 0);  // a new present ends the old one silently
}

TEST(CaptureOverlayControllerTest, ExactlyOneReportAfterEveryWindowIsDown) {
    FakeHost host;
    CaptureOverlayController controller(host);
    Reports reports;
    controller.present(presentation(reports));
    // Takes a copy of the list, because views() is empty after the cancel and the late action
    // below still needs the second pointer.
    auto views = controller.views();
    drag(*views[1], QPointF(10, 10), QPointF(210, 110));
    views[0]->rightMouseDown();                           // cancellation first
    views[1]->executeAction(CaptureOverlayAction::copy);  // a late completion from another display
    EXPECT_EQ(reports.cancels, 1);
    EXPECT_EQ(reports.outcomes, 0);
    // Both displays are taken down although only the first one received the cancelling click.
    EXPECT_EQ(host.hidden, (QList<std::uint32_t>{1, 2}));
    EXPECT_FALSE(host.overlayActive);
    EXPECT_FALSE(controller.isActive());
    EXPECT_TRUE(controller.views().isEmpty());
}

TEST(CaptureOverlayControllerTest, OutcomeCarriesTheCrop) {
    FakeHost host;
    CaptureOverlayController controller(host);
    Reports reports;
    controller.present(presentation(reports));
    auto* view = controller.views()[1];
    drag(*view, QPointF(10, 10), QPointF(210, 110));
    // Key code 8 with Control is the copy shortcut, as the action checked below confirms.
    view->keyDown({.keyCode = 8, .modifiers = Qt::ControlModifier});
    ASSERT_EQ(reports.outcomes, 1);
    // The ASSERT above matters here: without an outcome, last would be empty and could not be
    // dereferenced.
    const auto& cropped = std::get<CaptureOverlayCroppedOutcome>(*reports.last);
    EXPECT_EQ(cropped.action, CaptureOverlayAction::copy);
    EXPECT_EQ(cropped.image.size(), QSize(200, 100));
    EXPECT_EQ(cropped.regionRecord.displayID, 2u);
    // The local x of 10 plus the display's origin of 800 gives 810; the size is 210 - 10 by 110 -
    // 10.
    EXPECT_EQ(cropped.screenRect, QRectF(810, 10, 200, 100));
    QCoreApplication::processEvents();  // the taken-down views are freed after their handler returned
}

TEST(CaptureOverlayControllerTest, CloseCopiesTheLockedSelectionOnlyWithCopyOnClose) {
    for (const bool copyOnClose : {true, false}) {
        FakeHost host;
        CaptureOverlayController controller(host);
        Reports reports;
        controller.present(presentation(reports, copyOnClose));
        drag(*controller.views()[0], QPointF(100, 100), QPointF(300, 200));
        // Key code 53 closes the overlay. The close is reported as a cancel in both rounds; the
        // clipboard copy is the only difference.
        controller.views()[0]->keyDown({.keyCode = 53});
        EXPECT_EQ(reports.cancels, 1);
        // An ASSERT, so that front() below is not called on an empty list.
        ASSERT_EQ(host.copied.size(), copyOnClose ? 1 : 0);
        if (copyOnClose) {
            EXPECT_EQ(host.copied.front().size(), QSize(200, 100));
        }
    }
    // Right click never copies.
    FakeHost host;
    CaptureOverlayController controller(host);
    Reports reports;
    controller.present(presentation(reports, true));
    drag(*controller.views()[0], QPointF(100, 100), QPointF(300, 200));
    controller.views()[0]->rightMouseDown();
    EXPECT_TRUE(host.copied.isEmpty());
}

// The host refuses from inside present(), so the toast, the cancel and the removal of both
// surfaces are already done when present() returns. Only one surface asks for the grab, yet its
// refusal ends the overlay on both displays.
TEST(CaptureOverlayControllerTest, RefusedGrabCancelsWithAToast) {
    FakeHost host;
    host.grabGranted = false;
    CaptureOverlayController controller(host);
    Reports reports;
    controller.present(presentation(reports));
    EXPECT_EQ(reports.cancels, 1);
    EXPECT_EQ(host.toasts.size(), 1);
    EXPECT_EQ(host.hidden.size(), 2);
    EXPECT_FALSE(controller.isActive());
}

TEST(CaptureOverlayControllerTest, CountdownTicksDownAndCompletesOnce) {
    using namespace std::chrono_literals;
    FakeHost host;
    ManualTimerSource time;
    CaptureOverlayController controller(host, time);
    int completed = 0;
    int cancelled = 0;
    controller.runCountdown(
        2, [&] { ++completed; }, [&] { ++cancelled; });
    // Centred horizontally in the host's 1440-wide frame: (1440 - 136) / 2 = 652. The top sits 54
    // below the frame's top edge.
    EXPECT_EQ(host.countdownFrame, QRectF(652, 54, 136, 96));
    time.advance(1999ms);
    EXPECT_EQ(completed, 0);  // never before the last second ends
    EXPECT_EQ(host.numbers, (QList<int>{2, 1}));
    // 1999 ms + 1 ms reaches exactly the two seconds asked for.
    time.advance(1ms);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(host.countdownUp);
    EXPECT_FALSE(host.escape);  // the watch ended with the countdown
    // Runs well past another second to show that no leftover tick completes the countdown again,
    // and pendingCount() confirms that no timer remains.
    time.advance(1200ms);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST(CaptureOverlayControllerTest, EscapeEndsTheCountdownOnceAndPresentEndsItSilently) {
    using namespace std::chrono_literals;
    FakeHost host;
    ManualTimerSource time;
    CaptureOverlayController controller(host, time);
    int completed = 0;
    int cancelled = 0;
    controller.runCountdown(
        0, [&] { ++completed; }, [&] { ++cancelled; });
    // A request for 0 seconds still shows 1, so the countdown does not complete at once.
    EXPECT_EQ(host.numbers, (QList<int>{1}));
    ASSERT_TRUE(host.escape);
    // Works on a copy because ending the countdown destroys the watch, which empties host.escape;
    // calling the member a second time would then throw.
    const auto escape = host.escape;
    escape();
    escape();  // the same press seen by the in-program and the raw path
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(host.countdownUp);

    Reports reports;
    controller.runCountdown(
        1, [&] { ++completed; }, [&] { ++cancelled; });
    controller.present(presentation(reports));
    EXPECT_FALSE(host.countdownUp);
    // Passes the one-second end of the replaced countdown. Neither counter moves: cancelled stays
    // at the 1 left by the Escape above.
    time.advance(1300ms);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(cancelled, 1);
}
