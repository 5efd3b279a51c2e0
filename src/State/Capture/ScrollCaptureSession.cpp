/*
 * Drives one scrolling capture from its seed image to a delivered or discarded long image. A run
 * begins in resume() and ends in pause(); between them frames arrive, are stitched by the
 * accumulator on a one-thread pool, and the resulting progress updates the panel's model. State is
 * shared through the busy, paused and limited flags of the model, a finished flag and a generation
 * number that marks results of an earlier run as stale. Delivery stops the run, takes the final
 * image after the stitching already queued, and closes the session unless it was a plain copy or
 * it failed.
 */
#include "State/Capture/ScrollCaptureSession.h"

#include "Models/L10n.h"
#include "Models/Capture/ScrollPanelLayout.h"

#include "State/BackgroundWork.h"

#include <QPointer>

namespace {

using namespace std::chrono_literals;

// Both idle limits count from the last added content or the start of the run: at 30 s a hint is
// shown, at 120 s the run pauses.
constexpr auto hintAfter = 30s;
constexpr auto pauseAfter = 120s;
constexpr std::chrono::milliseconds copiedBadgeTime(1300);
// Three frame intervals of the stream without a new frame: the page stands still.
constexpr std::chrono::milliseconds settledAfter(200);
// Upper bound for a page that never rests: with a new frame every 100 ms the 200 ms quiet time
// never passes, so delivery goes ahead after 1000 ms.
constexpr std::chrono::milliseconds longestSettling(1000);

QString text(const char* key) { return L10n::text(QString::fromUtf8(key)); }

QString runningText() { return text("缓慢滚动正文"); }
QString pausedText() { return text("已暂停截取"); }
QString limitText() { return text("已达容量上限"); }
QString displayText() { return text("显示器已断开或配置已更改"); }
QString targetText() { return text("目标窗口已移动或关闭"); }
QString failedDeliveryText() { return text("未能交付长图，当前结果已保留"); }

// Exact comparison on purpose: QRectF's own == is fuzzy, while here the smallest difference counts
// as a moved window.
bool sameRect(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

// Prepares everything but captures nothing until start(). `target` is the window whose pixels are
// requested and whose frame must stay put; `sourceWindow` is only the one that gets the keyboard
// back on resuming. The accumulator is shared so that queued work keeps it alive on its own.
ScrollCaptureSession::ScrollCaptureSession(ScrollCaptureEnvironment& environment, CaptureRegionRecord region,
                                           QSize size, QRectF rect, std::optional<CapturableWindowInfo> target,
                                           std::optional<std::uint32_t> sourceWindow, Callbacks callbacks,
                                           QObject* parent)
    : QObject(parent),
      environment_(environment),
      region_(region),
      size_(size),
      rect_(rect),
      target_(std::move(target)),
      sourceWindow_(sourceWindow),
      callbacks_(std::move(callbacks)),
      accumulator_(std::make_shared<ScrollAccumulator>(environment.physicalMemory(),
                                                       [&environment] { return environment.now(); })),
      model_(new ScrollPreview(this)),
      lastAdded_(environment.now()) {
    // One thread: frames reach the long image one at a time and in order.
    stitching_.setMaxThreadCount(1);
    stitching_.setObjectName(QStringLiteral("scroll.stitching"));
    // The display as it is now becomes the reference for displayUnchanged(); a later change blocks
    // resuming until geometry and scale match again.
    if (const auto display = environment_.display(region_.displayID)) {
        displayFrame_ = display->geometry;
        displayScale_ = display->scale;
    }
    const QPointer<ScrollCaptureSession> self(this);
    panel_ = environment_.makePanel(*model_, [self](ScrollPanelAction action) {
        if (self) self->perform(action);
    });
    // Single shot: tick() restarts it only after its background work is done, so ticks can't pile
    // up behind slow stitching.
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &ScrollCaptureSession::tick);
    copyBadge_ = environment_.timers().makeTimer(false, [this] { model_->setCopied(false); });
    // Two ways to end the settling: the quiet timer (true) still waits for a frame being stitched,
    // the limit timer (false) doesn't.
    settleQuiet_ = environment_.timers().makeTimer(false, [this] { screenSettled(true); });
    settleLimit_ = environment_.timers().makeTimer(false, [this] { screenSettled(false); });
}

// The environment may be gone by now (the application ending): it cleans up after itself.
ScrollCaptureSession::~ScrollCaptureSession() {
    // The frame source goes first so that it feeds no more work; then queued stitching finishes
    // while the pool still exists.
    frames_.reset();
    stitching_.waitForDone();
}

// The seed is stitched before any stream frame, since resume() is called only from its result
// handler. The long image therefore begins with what the user selected.
void ScrollCaptureSession::start(const QImage& seed) {
    const QSizeF previewSize = previewPixelSize();
    const auto accumulator = accumulator_;
    BackgroundWork::run(
        this, stitching_, [accumulator, seed, previewSize] { return accumulator->consume(seed, previewSize); },
        [this](const ScrollAccumulator::Progress& progress) {
        // The session may have been closed while the seed was being stitched; the panel must not
        // appear then.
        if (finished_) return;
        model_->setSourceSize(QSizeF(size_));
        if (progress.preview) model_->setPreview(*progress.preview);
        model_->setHeight(progress.height);
        if (progress.update == ScrollStitcher::Update::limit) limit();
        resizePanel(true);
        panel_->showWithoutActivating();
        const QPointer<ScrollCaptureSession> self(this);
        environment_.watch({
            .interrupted =
                [self] {
            if (self) self->pause(pausedText());
            },
            .displaysChanged =
                [self] {
            if (self && !self->displayUnchanged()) self->pause(displayText());
            },
                           // A warning limits the capture for good: only finishing or closing remain.
                           .memoryPressure =
                               [self] {
            if (self && !self->finished_) self->limit();
                           },
            });
        // If the seed alone reached the limit, this returns at once and the panel opens paused
        // with the limit text.
        resume();
        });
}

// The flag makes resume() refuse from here on, while copying and editing what has been stitched
// stay possible.
void ScrollCaptureSession::limit() {
    model_->setLimited(true);
    pause(limitText());
}

// Ends the run and can be repeated: when already paused it merely replaces the status. Raising the
// generation makes results and stream errors still on their way count as stale.
void ScrollCaptureSession::pause(const QString& status) {
    ++generation_;
    frames_.reset();
    clock_.stop();
    environment_.disarmEscape();
    model_->setPaused(true);
    model_->setStatus(status);
}

// Starts a run only if none is active and the session is neither busy, limited nor finished. Lock,
// display and target are checked afresh, and a failed check goes through pause() so that the panel
// says why.
void ScrollCaptureSession::resume() {
    if (finished_ || model_->busy() || model_->limited() || frames_) return;
    if (environment_.screenLocked()) {
        pause(pausedText());
        return;
    }
    if (!displayUnchanged()) {
        pause(displayText());
        return;
    }
    if (!targetAvailable()) {
        pause(targetText());
        return;
    }
    if (model_->paused()) {
        // The keyboard goes back to the scrolled window; the panel stays in view without it.
        panel_->orderOut();
        if (sourceWindow_) environment_.activateWindow(*sourceWindow_);
        panel_->showWithoutActivating();
    }
    copyBadge_->stop();
    model_->setCopied(false);
    const int generation = ++generation_;
    model_->setPaused(false);
    model_->setStatus(runningText());
    // Paused time must not count as idle: after a five-minute pause the first tick would otherwise
    // see 300 s, more than the 120 s allowed, and pause again.
    lastAdded_ = environment_.now();
    const QPointer<ScrollCaptureSession> self(this);
    // Escape and the clock are set up before the stream opens; if opening fails, pause() undoes
    // both.
    environment_.armEscape([self] {
        if (self && !self->model_->paused()) self->pauseAndMakeKey();
    });
    clock_.start(clockIntervalMs);
    auto opened = environment_.openFrames(region_, size_, target_ ? std::optional(target_->windowID) : std::nullopt);
    if (!opened) {
        pause(opened.error().localizedDescription());
        return;
    }
    frames_ = std::move(*opened);
    // Frames read from the screen would show the panel wherever it covers the region.
    panel_->keepOutOf(frames_->showsWindowsOnTop() ? std::optional(rect_) : std::nullopt);
    frames_->start(
        [self] {
        if (!self) return;
        self->frameArrived();
        self->pullFrame();
        },
        [self, generation](const ScreenCaptureError& error) {
        // An error from a stream already replaced must not pause the run that followed it.
        if (self && self->generation_ == generation) self->pause(error.localizedDescription());
    });
}

// An existing pause keeps its status, so a limit or display message isn't overwritten by the
// general one.
void ScrollCaptureSession::pauseAndMakeKey() {
    if (!model_->paused()) pause(pausedText());
    panel_->makeKey();
}

// Takes at most one frame at a time. While one is being stitched, new arrivals stay with the
// source, and the result handler pulls again.
void ScrollCaptureSession::pullFrame() {
    if (!frames_ || consuming_) return;
    const auto frame = frames_->takeFrame();
    if (!frame) return;
    consuming_ = true;
    const int generation = generation_;
    const QSizeF previewSize = previewPixelSize();
    const auto accumulator = accumulator_;
    BackgroundWork::run(
        this, stitching_,
        [accumulator, frame = *frame, previewSize] { return accumulator->consume(frame, previewSize); },
        [this, generation](const ScrollAccumulator::Progress& progress) {
        consuming_ = false;
        // Paused or resumed meanwhile: a late result. A frame of a new run may be waiting.
        if (generation == generation_) apply(progress);
        pullFrame();
        });
}

void ScrollCaptureSession::setRunningStatus(bool nearLimit) {
    model_->setStatus(nearLimit ? text("接近长度上限") : runningText());
}

// Shows one stitching result. Only added content renews the idle time; scrolling through parts
// already captured does not, so that alone still leads to the pause after 120 s.
void ScrollCaptureSession::apply(const ScrollAccumulator::Progress& progress) {
    using Update = ScrollStitcher::Update;
    if (progress.preview) model_->setPreview(*progress.preview);
    model_->setHeight(progress.height);
    model_->setOffset(progress.offset);
    model_->setSeeking(progress.update == Update::seeking);
    resizePanel(false);
    switch (progress.update) {
    case Update::added:
        lastAdded_ = environment_.now();
        setRunningStatus(progress.nearLimit);
        return;
    case Update::tracking: model_->setStatus(text("正在浏览已截内容")); return;
    case Update::stationary:
        // Once the 30 s hint is due, a stationary frame leaves the status alone; otherwise it
        // would wipe out the hint set by tick().
        if (environment_.now() - lastAdded_ < hintAfter) setRunningStatus(progress.nearLimit);
        return;
    case Update::seeking: model_->setStatus(text("慢慢滚回最近截过的内容")); return;
    case Update::limit: limit(); return;
    }
}

// Periodic upkeep of a run: fetches a pending preview, checks that the target still stands where
// it was, and applies the idle limits.
void ScrollCaptureSession::tick() {
    const int generation = generation_;
    const auto accumulator = accumulator_;
    BackgroundWork::run(
        this, stitching_, [accumulator] { return accumulator->pendingPreview(); },
        [this, generation](const std::optional<QImage>& preview) {
        // After a pause or resume this tick belongs to an old run; returning here also keeps it
        // from restarting the clock.
        if (generation != generation_) return;
        if (preview) model_->setPreview(*preview);
        if (!targetAvailable()) {
            pause(targetText());
            return;
        }
        const auto idle = environment_.now() - lastAdded_;
        if (idle >= pauseAfter) {
            pause(pausedText());
            return;
        }
        if (idle >= hintAfter && !model_->seeking()) model_->setStatus(text("尚未接到新内容"));
        clock_.start(clockIntervalMs);
        });
}

void ScrollCaptureSession::perform(ScrollPanelAction action) {
    if (model_->busy() || finished_) return;
    switch (action) {
    case ScrollPanelAction::resume:
        if (model_->paused()) resume();
        return;
    case ScrollPanelAction::pause: pauseAndMakeKey(); return;
    case ScrollPanelAction::edit: finish(Delivery::edit); return;
    case ScrollPanelAction::copy: finish(Delivery::copy); return;
    case ScrollPanelAction::close: closeCommand(); return;
    // Escape works in two steps: the first press pauses a running capture, the next one closes it.
    case ScrollPanelAction::escape:
        if (model_->paused())
            closeCommand();
        else
            pauseAndMakeKey();
        return;
    }
}

void ScrollCaptureSession::closeCommand() {
    if (callbacks_.copyOnClose && callbacks_.copyOnClose())
        finish(Delivery::copyAndClose);
    else
        close();  // nothing copied: the long image is discarded
}

// Busy is set before anything else and blocks resume(), the panel's actions and a second finish
// until delivery has failed or a copy is done.
void ScrollCaptureSession::finish(Delivery delivery, std::function<void(bool)> completion) {
    if (model_->busy()) {
        completion(false);
        return;
    }
    model_->setBusy(true);
    // Only a running stream can settle; when already paused the image is delivered directly.
    // Saving before quitting skips the wait too.
    if (frames_ && delivery != Delivery::saveAndQuit) {
        // A frame grabbed while the page repainted may sit at the long image's edge; the frames
        // still coming settle it, so they are stitched before the long image is taken.
        settled_ = [this, delivery, completion] { deliver(delivery, completion); };
        settleQuiet_->start(settledAfter);
        settleLimit_->start(longestSettling);
        return;
    }
    deliver(delivery, std::move(completion));
}

// Each arrival during settling restarts the 200 ms quiet time, but not the overall limit.
void ScrollCaptureSession::frameArrived() {
    if (settled_) settleQuiet_->start(settledAfter);
}

void ScrollCaptureSession::screenSettled(bool waitForStitching) {
    // A frame still being stitched counts as one just arrived.
    if (waitForStitching && consuming_) {
        settleQuiet_->start(settledAfter);
        return;
    }
    settleQuiet_->stop();
    settleLimit_->stop();
    // Emptied before the call, so the delivery runs once and later frames no longer restart the
    // quiet timer.
    if (const auto then = std::exchange(settled_, nullptr)) then();
}

// Stops the run, then queues the final image on the same single thread. A frame still being
// stitched is thus included, even though its progress is no longer shown.
void ScrollCaptureSession::deliver(Delivery delivery, std::function<void(bool)> completion) {
    if (delivery == Delivery::saveAndQuit)
        pause(pausedText());
    else
        pauseAndMakeKey();
    const auto accumulator = accumulator_;
    BackgroundWork::run(
        this, stitching_, [accumulator] { return accumulator->finalImage(); },
        [this, delivery, completion](const std::optional<QImage>& image) {
        // Without an image or a receiver the session stays open and paused, so the user can try
        // again.
        if (!image || !callbacks_.deliver) {
            model_->setBusy(false);
            model_->setStatus(failedDeliveryText());
            completion(false);
            return;
        }
        const QPointer<ScrollCaptureSession> self(this);
        // The receiver may answer after the session is gone; the completion still learns the
        // result then.
        callbacks_.deliver(*image, delivery, [self, delivery, completion](bool delivered) {
            if (!self) {
                completion(delivered);
                return;
            }
            if (!delivered) {
                self->model_->setBusy(false);
                self->model_->setStatus(failedDeliveryText());
            } else if (delivery == Delivery::copy) {
                // Stays open and paused; a second copy restarts the badge's time.
                self->model_->setBusy(false);
                self->model_->setCopied(true);
                self->copyBadge_->start(copiedBadgeTime);
            } else {
                self->close();  // busy stays set: the capture is over
            }
            completion(delivered);
        });
        });
}

// The flag is set first, so a repeated call does nothing and `closed` is reported once, after the
// watchers are removed and the panel is hidden.
void ScrollCaptureSession::close() {
    if (finished_) return;
    finished_ = true;
    copyBadge_->stop();
    pause(pausedText());
    environment_.unwatch();
    panel_->orderOut();
    if (callbacks_.closed) callbacks_.closed();
}

// Pauses before asking, so nothing is captured behind the question. `then` runs only after a
// successful delivery to the editor or after discarding; on cancel, or when busy, the session
// stays and `then` is never called.
void ScrollCaptureSession::requestReplacement(std::function<void()> then) {
    if (model_->busy()) return;
    pause(pausedText());
    const int answer =
        environment_.choice(text("当前有未完成的长图"), {text("编辑当前截图"), text("丢弃并新建"), text("取消")});
    if (answer == 0) {
        finish(Delivery::edit, [then](bool delivered) {
            if (delivered) then();
        });
    } else if (answer == 1) {
        close();  // discarded, never copied, whatever copy-on-close says
        then();
    }
}

// `later` is returned only for saving, with the answer following through `answerLater`. If saving
// fails, `onCancel` runs first and then `answerLater(false)`. A busy session refuses quitting
// without asking.
TerminationReply ScrollCaptureSession::terminationReply(std::function<void()> onCancel,
                                                        std::function<void(bool)> answerLater) {
    if (model_->busy()) {
        onCancel();
        return TerminationReply::cancel;
    }
    pause(pausedText());
    const int answer =
        environment_.choice(text("退出前保留长图？"), {text("保存后退出"), text("丢弃并退出"), text("取消退出")});
    if (answer == 0) {
        finish(Delivery::saveAndQuit, [onCancel, answerLater](bool saved) {
            if (!saved) onCancel();
            answerLater(saved);
        });
        return TerminationReply::later;
    }
    if (answer == 1) {
        close();
        return TerminationReply::now;
    }
    onCancel();
    return TerminationReply::cancel;
}

bool ScrollCaptureSession::displayUnchanged() const {
    const auto display = environment_.display(region_.displayID);
    return display && display->geometry == displayFrame_ && display->scale == displayScale_;
}

// Without a target window there is nothing to lose. Otherwise the window must be shown with
// exactly the frame it had when chosen.
bool ScrollCaptureSession::targetAvailable() const {
    if (!target_) return true;
    const auto frame = environment_.windowFrame(target_->windowID);
    return frame && sameRect(*frame, target_->frame);
}

// Falls back to the captured rectangle when the display is gone, so the panel can still be laid
// out.
QRectF ScrollCaptureSession::visibleFrame() const {
    const auto display = environment_.display(region_.displayID);
    return display ? display->visibleFrame : rect_;
}

QSizeF ScrollCaptureSession::previewPixelSize() const {
    const auto screen = panel_->screen();
    return ScrollPanelLayout::previewPixelSize(screen ? screen->scale : displayScale_, visibleFrame());
}

// The first call places the panel beside the captured region's data; later ones grow it from its
// current frame, on whichever screen it is now.
void ScrollCaptureSession::resizePanel(bool initial) {
    const QRectF visible = visibleFrame();
    const QSizeF size = ScrollPanelLayout::panelSize(visible, model_->height(), size_.width());
    QRectF frame;
    if (initial) {
        frame = ScrollPanelLayout::initialFrame(size, rect_, visible);
    } else {
        const QRectF current = panel_->frame();
        // Progress comes with each stitched frame, and an unchanged size needs no new frame for
        // the panel.
        if (current.width() == size.width() && current.height() == size.height()) return;
        const auto screen = panel_->screen();
        frame = ScrollPanelLayout::resizedFrame(current, size, screen ? screen->visibleFrame : visible);
    }
    model_->setPanelSize(size);
    panel_->setFrame(frame);
}
