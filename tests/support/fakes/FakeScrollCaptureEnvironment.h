/*
 * Drives a scrolling capture without a real screen, stream or clock. Opening frames and making a
 * panel hand ownership to the caller, while raw pointers kept here let the test feed frames and
 * inspect the panel. A frame travels from showFrame into a one-frame slot, the stream's callback
 * announces it, and takeFrame empties the slot. Questions are logged and answered from a queue
 * filled beforehand.
 */
#pragma once

#include "State/Capture/ScrollCaptureEnvironment.h"
#include "State/Capture/ScrollPreview.h"
#include "support/fakes/ManualTimerSource.h"

#include <QList>
#include <QMap>

#include <atomic>
#include <deque>

// A scrolling capture's desktop in memory: one 1600×1000 display, frames the test hands in one at a
// time, a clock the test moves, a panel that only records, and questions answered from a list.
class FakeScrollCaptureEnvironment final : public ScrollCaptureEnvironment {
public:
    struct Frames final : ScrollFrameSource {
        // Registers itself so that showFrame can reach the newest stream.
        explicit Frames(FakeScrollCaptureEnvironment& owner) : owner(owner) { owner.frames = this; }
        ~Frames() override {
            // A newer stream may already have taken the place; destroying the older one must not
            // unregister it.
            if (owner.frames == this) owner.frames = nullptr;
        }
        void start(std::function<void()> waiting, std::function<void(ScreenCaptureError)> fail) override {
            frameWaiting = std::move(waiting);
            failed = std::move(fail);
        }
        // Taking empties the slot, so a second call before the next frame returns nothing. A frame
        // that was not taken is overwritten by the next one.
        std::optional<QImage> takeFrame() override { return std::exchange(slot, std::nullopt); }
        bool showsWindowsOnTop() const override { return !owner.framesFromTheWindow; }

        FakeScrollCaptureEnvironment& owner;
        std::optional<QImage> slot;
        std::function<void()> frameWaiting;
        std::function<void(ScreenCaptureError)> failed;
    };

    struct Panel final : ScrollPanelSurface {
        QRectF frame() const override { return currentFrame; }
        void setFrame(const QRectF& frame) override { currentFrame = frame; }
        void showWithoutActivating() override {
            shown = true;
            // Showing again also drops key status, so a test can tell whether makeKey was called
            // after the latest show.
            key = false;
            ++timesShown;
        }
        void orderOut() override { shown = false; }
        void makeKey() override { key = true; }
        // The height is 970, matching the second rectangle of the default display below rather
        // than its full 1000.
        std::optional<Screen> screen() const override { return Screen{QRectF(0, 0, 1600, 970), 1}; }
        void keepOutOf(const std::optional<QRectF>& area) override { keptOutOf = area; }

        QRectF currentFrame;
        std::optional<QRectF> keptOutOf;
        bool shown = false;
        bool key = false;
        int timesShown = 0;
    };

    std::chrono::steady_clock::time_point now() override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(clockMs.load()));
    }
    TimerSource& timers() override { return time; }
    // Moves the clock and the timers on.
    void advance(std::chrono::milliseconds by) {
        // The clock jumps the whole step before timers fire, so their callbacks read the end time.
        // From 1,000,000 ms, advancing by 100 makes a timer due after 30 see 1,000,100 in now(),
        // while `time` itself stands at its due time.
        clockMs += by.count();
        time.advance(by);
    }
    std::int64_t physicalMemory() override { return memory; }

    std::optional<Display> display(std::uint32_t displayID) override {
        if (!displays.contains(displayID)) return std::nullopt;
        return displays.value(displayID);
    }
    std::optional<QRectF> windowFrame(std::uint32_t windowID) override {
        if (!windowFrames.contains(windowID)) return std::nullopt;
        return windowFrames.value(windowID);
    }
    bool screenLocked() override { return locked; }
    void activateWindow(std::uint32_t windowID) override { activated.append(windowID); }

    std::expected<std::unique_ptr<ScrollFrameSource>, ScreenCaptureError> openFrames(
        const CaptureRegionRecord&, QSize size, std::optional<std::uint32_t> target) override {
        // Recorded before the error check, so a failed opening still counts and leaves its size
        // and target to inspect.
        ++streamsOpened;
        openedSize = size;
        openedTarget = target;
        if (openError) return std::unexpected(*openError);
        return std::make_unique<Frames>(*this);
    }

    void armEscape(std::function<void()> pressed) override { escape = std::move(pressed); }
    void disarmEscape() override { escape = nullptr; }
    void watch(Watchers w) override { watchers = std::move(w); }
    void unwatch() override { watchers = {}; }

    std::unique_ptr<ScrollPanelSurface> makePanel(ScrollPreview& m, std::function<void(ScrollPanelAction)> p) override {
        // The model belongs to the caller and is kept by address, so it is usable only as long as
        // the caller's preview lives.
        model = &m;
        perform = std::move(p);
        auto made = std::make_unique<Panel>();
        // Taken before ownership goes to the caller; the pointer is good only while the caller
        // keeps the panel.
        panel = made.get();
        return made;
    }
    int choice(const QString& message, const QStringList& buttons) override {
        questions.append(message);
        buttonTitles = buttons;
        // With no scripted answer left the result is 2, whatever buttons were offered.
        if (answers.empty()) return 2;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Puts a frame in the slot and says so, as the stream thread does.
    void showFrame(const QImage& frame) {
        // Without an open stream the frame is dropped. With one, start must have run first,
        // because calling an empty std::function throws.
        if (!frames) return;
        frames->slot = frame;
        frames->frameWaiting();
    }

    static constexpr std::uint32_t displayID = 7;
    QMap<std::uint32_t, Display> displays{{displayID, Display{QRect(0, 0, 1600, 1000), QRectF(0, 0, 1600, 970), 1}}};
    QMap<std::uint32_t, QRectF> windowFrames;
    // Atomic, so now() can be read on another thread while the test moves the clock.
    std::atomic<std::int64_t> clockMs{1'000'000};
    ManualTimerSource time;
    std::int64_t memory = std::int64_t(8) << 30;
    bool locked = false;
    std::optional<ScreenCaptureError> openError;
    bool framesFromTheWindow = false;  // the target window's own pixels, not the screen's
    int streamsOpened = 0;
    QSize openedSize;
    std::optional<std::uint32_t> openedTarget;
    Frames* frames = nullptr;
    std::function<void()> escape;
    Watchers watchers;
    ScrollPreview* model = nullptr;
    std::function<void(ScrollPanelAction)> perform;
    Panel* panel = nullptr;
    QStringList questions;
    QStringList buttonTitles;
    std::deque<int> answers;
    QList<std::uint32_t> activated;
};
