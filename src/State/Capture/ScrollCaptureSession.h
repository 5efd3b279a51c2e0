#pragma once

#include "Engine/Capture/ScrollAccumulator.h"
#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/Capture/ScrollPanelAction.h"
#include "State/Capture/ScrollCaptureEnvironment.h"
#include "State/Capture/ScrollPreview.h"
#include "State/TerminationReply.h"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One scrolling capture, from the seed image to delivery: streams the region into the long image,
// pauses and resumes, reacts to Escape, lock, display changes, memory pressure and idle time, and
// asks what to do with an unfinished long image before a new capture or a quit. Main thread; the
// long image is built on a thread of its own, one frame at a time.
class ScrollCaptureSession final : public QObject {
    Q_OBJECT
public:
    enum class Delivery { edit, copy, copyAndClose, saveAndQuit };
    // Hands the long image on and reports once whether that worked.
    using Deliver = std::function<void(const QImage& image, Delivery delivery, std::function<void(bool)> done)>;

    struct Callbacks {
        std::function<bool()> copyOnClose;
        Deliver deliver;
        // The capture is over; called once.
        std::function<void()> closed;
    };

    // `sourceWindow` shows the scrolled content: it gets the keyboard back on every resume.
    ScrollCaptureSession(ScrollCaptureEnvironment& environment, CaptureRegionRecord region, QSize size, QRectF rect,
                         std::optional<CapturableWindowInfo> target, std::optional<std::uint32_t> sourceWindow,
                         Callbacks callbacks, QObject* parent = nullptr);
    ~ScrollCaptureSession() override;

    // The seed becomes the first rows; then the panel shows and capturing runs.
    void start(const QImage& seed);
    // Stops the running phase and shows `status` (already localised).
    void pause(const QString& status);

    // A new capture was asked for: edit the current long image first, discard it, or stay.
    void requestReplacement(std::function<void()> then);
    // The application wants to quit; `answerLater` gets the answer after `later`.
    TerminationReply terminationReply(std::function<void()> onCancel, std::function<void(bool quit)> answerLater);

    const ScrollPreview& model() const { return *model_; }
    bool isFinished() const { return finished_; }
    bool isRunning() const { return frames_ != nullptr; }
    // A frame taken from the stream is being stitched; its result has not come back yet.
    bool isStitchingFrame() const { return consuming_; }

    // Between two looks at the pending preview, the target window and idle time.
    int clockIntervalMs = 1000;

private:
    void perform(ScrollPanelAction action);
    void resume();
    void pauseAndMakeKey();
    void closeCommand();
    void finish(
        Delivery delivery, std::function<void(bool)> completion = [](bool) {});
    void deliver(Delivery delivery, std::function<void(bool)> completion);
    void frameArrived();
    void screenSettled(bool waitForStitching);
    void close();
    void pullFrame();
    void apply(const ScrollAccumulator::Progress& progress);
    void tick();
    void setRunningStatus(bool nearLimit);
    void limit();
    bool displayUnchanged() const;
    bool targetAvailable() const;
    QRectF visibleFrame() const;
    QSizeF previewPixelSize() const;
    void resizePanel(bool initial);

    ScrollCaptureEnvironment& environment_;
    const CaptureRegionRecord region_;
    const QSize size_;
    const QRectF rect_;
    const std::optional<CapturableWindowInfo> target_;
    const std::optional<std::uint32_t> sourceWindow_;
    const Callbacks callbacks_;
    QRect displayFrame_;
    double displayScale_ = 1;
    // Shared with the tasks on the stitching thread, which may outlive a call.
    std::shared_ptr<ScrollAccumulator> accumulator_;
    QThreadPool stitching_;
    ScrollPreview* model_;
    std::unique_ptr<ScrollPanelSurface> panel_;
    std::unique_ptr<ScrollFrameSource> frames_;
    bool consuming_ = false;
    QTimer clock_;
    std::unique_ptr<Timer> copyBadge_;
    // A delivery asked for while frames stream waits until none came for a moment (or at most a
    // while): the page may still be moving, and its last frames belong in the long image.
    std::unique_ptr<Timer> settleQuiet_;
    std::unique_ptr<Timer> settleLimit_;
    std::function<void()> settled_;
    // Every pause and resume moves it on: results of an older run are dropped.
    int generation_ = 0;
    std::chrono::steady_clock::time_point lastAdded_;
    bool finished_ = false;
};
