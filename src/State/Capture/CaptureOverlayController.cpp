/*
 * Runs one capture session at a time: either a selection overlay with one view state and surface
 * per display snapshot, or a countdown panel. The views of a selection share one state object and
 * report back through callbacks, which end in an outcome or a cancellation; the countdown ends by
 * running out or by being cancelled. Both kinds use the same active flag, generation counter and
 * cancel callback, so starting one takes down the other. Each ending moves its callback out,
 * dismisses the session and then calls it, so the callback may start a new session at once.
 */
#include "State/Capture/CaptureOverlayController.h"

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Models/Capture/CaptureOverlayLayout.h"
#include "Models/L10n.h"
#include "State/Capture/CaptureCountdownSurface.h"
#include "State/Capture/CaptureOverlayHost.h"
#include "State/Capture/CaptureOverlayPointer.h"
#include "State/Capture/CaptureOverlaySharedState.h"
#include "State/Capture/CaptureOverlaySurface.h"
#include "State/Capture/CaptureOverlayViewState.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The right and bottom edges are excluded, so a point on a shared border belongs to one screen:
// with screens spanning 0 to 1920 and 1920 to 3840, x = 1920 falls in the second.
bool containsPoint(const QRectF& r, QPointF p) {
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < r.y() + r.height();
}

}  // namespace

CaptureOverlayController::CaptureOverlayController(CaptureOverlayHost& host, TimerSource& timers, QObject* parent)
    : QObject(parent), host_(host), countdownTimer_(timers.makeTimer(true, [this] { tick(); })) {}

CaptureOverlayController::~CaptureOverlayController() = default;

QList<CaptureOverlayViewState*> CaptureOverlayController::views() const {
    QList<CaptureOverlayViewState*> result;
    for (const Overlay& overlay : overlays_) result.append(overlay.state.get());
    return result;
}

// A session still running is replaced without its outcome or cancel callback being called, because
// dismissAll clears them.
void CaptureOverlayController::present(Presentation p) {
    dismissAll();
    isActive_ = true;
    // Lets a late grab answer be recognised: if this session is 5 and a countdown then makes it 6,
    // an answer carrying 5 is ignored.
    const unsigned generation = ++generation_;
    onOutcome_ = std::move(p.onOutcome);
    onCancel_ = std::move(p.onCancel);
    host_.setOverlayActive(true);
    const auto shared = std::make_shared<CaptureOverlaySharedState>(
        p.mode, p.shadowStyle, p.windows, std::move(p.onMagnifierPreferenceChanged), p.showMagnifier);
    const QPointF pointerLocation = host_.pointer().globalPosition();
    std::optional<std::size_t> keyCandidate;
    const bool copyOnClose = p.copyOnClose;
    for (const CapturedDisplaySnapshot& snapshot : std::as_const(p.displays)) {
        CaptureOverlayViewState::Callbacks callbacks{
            .broadcast =
                [this] {
            for (const Overlay& overlay : overlays_) overlay.state->syncFromSharedState();
            },
            .completeCropped = [this](CaptureOverlayCroppedOutcome outcome) { deliver(outcome); },
            .completeWindow = [this](CaptureOverlayWindowOutcome outcome) { deliver(outcome); },
            .cancel = [this] { cancel(); },
            .closeResult = [this, copyOnClose] { closeResult(copyOnClose); },
            };
        auto state = std::make_unique<CaptureOverlayViewState>(snapshot, shared, host_.pointer(), std::move(callbacks));
        auto surface = host_.makeOverlaySurface(*state);
        // The size before push_back is the index this display's overlay is about to get.
        if (containsPoint(snapshot.screenFrame, pointerLocation)) keyCandidate = overlays_.size();
        overlays_.push_back(Overlay{std::move(state), std::move(surface)});
    }
    for (const Overlay& overlay : overlays_) overlay.surface->show();
    if (!overlays_.empty()) {
        // With the pointer outside all the snapshots, the first display takes the keyboard.
        overlays_[keyCandidate.value_or(0)].surface->makeKeyAndGrab(
            [this, generation](bool granted) { grabFinished(generation, granted); });
    }
    for (const Overlay& overlay : overlays_) overlay.state->initializeCursorPositionFromScreen();
    for (const Overlay& overlay : overlays_) overlay.state->syncFromSharedState();
}

void CaptureOverlayController::grabFinished(unsigned generation, bool granted) {
    if (granted || generation != generation_ || !isActive_ || overlays_.empty()) return;
    // An overlay that cannot take input would trap nothing and answer nothing: give up visibly.
    auto callback = std::exchange(onCancel_, nullptr);
    dismissAll();
    host_.showToast(L10n::text(QStringLiteral("无法独占键盘和鼠标，已取消截屏")),
                    QStringLiteral("exclamationmark.triangle.fill"));
    if (callback) callback();
}

// Clears the callbacks without calling them, so whoever wants to report an ending must take its
// callback out first. Does no harm when nothing is active.
void CaptureOverlayController::dismissAll() {
    isActive_ = false;
    countdownTimer_->stop();
    countdownPanel_.reset();
    escapeWatch_.reset();
    // A view may be reporting from inside its own input handler: free the windows once it returned.
    auto taken = std::make_shared<std::vector<Overlay>>(std::move(overlays_));
    overlays_.clear();
    for (const Overlay& overlay : *taken) {
        overlay.state->releasePointer();
        overlay.surface->hide();
    }
    // The empty lambda's capture is what keeps the old views and surfaces alive until the event
    // loop runs again.
    if (!taken->empty()) QTimer::singleShot(0, this, [taken] {});
    host_.setOverlayActive(false);
    onOutcome_ = nullptr;
    onCancel_ = nullptr;
    onComplete_ = nullptr;
}

void CaptureOverlayController::deliver(const CaptureOverlaySelectionOutcome& outcome) {
    if (!isActive_) return;
    // Exchanged before dismissAll, which would otherwise null it and lose the outcome.
    auto callback = std::exchange(onOutcome_, nullptr);
    dismissAll();
    if (callback) callback(outcome);
}

void CaptureOverlayController::cancel() {
    if (!isActive_) return;
    auto callback = std::exchange(onCancel_, nullptr);
    dismissAll();
    if (callback) callback();
}

// Copies before cancelling, since cancel empties the overlays the image is cropped from. The
// session ends as cancelled whether or not an image was copied.
void CaptureOverlayController::closeResult(bool copyOnClose) {
    if (copyOnClose) {
        for (const Overlay& overlay : overlays_) {
            const CaptureOverlayViewState& view = *overlay.state;
            const CaptureOverlaySharedState& shared = view.sharedState();
            // The selection belongs to one display, so just the view showing that display, and
            // only once the selection is locked, supplies the image.
            if (!shared.isSelectionLocked || shared.activeDisplayID != view.snapshot().displayID) continue;
            if (shared.selectionRect) {
                if (const auto image = ScreenCaptureEngine::cropFromDisplaySnapshot(
                        view.snapshot(), *shared.selectionRect, view.viewSize())) {
                    host_.copyToClipboard(*image);
                }
            }
            break;
        }
    }
    cancel();
}

void CaptureOverlayController::runCountdown(int seconds, std::function<void()> onComplete,
                                            std::function<void()> onCancel) {
    dismissAll();
    isActive_ = true;
    ++generation_;
    // Zero or a negative count becomes 1, which still waits one tick before completing.
    countdownRemaining_ = std::max(seconds, 1);
    onComplete_ = std::move(onComplete);
    onCancel_ = std::move(onCancel);
    countdownPanel_ = host_.showCountdown(CaptureOverlayLayout::countdownFrame(host_.visibleFrameUnderPointer()),
                                          countdownRemaining_);
    // Raw key events see Escape whether or not this program has the focus, so both the in-program
    // and the global path may report one press: only the first cancels.
    escapeWatch_ = host_.watchEscape([this] { cancel(); });
    countdownTimer_->start(std::chrono::seconds(1));
}

// The last number stays up for a full second: from 3, the ticks show 2, then 1, and the third
// completes.
void CaptureOverlayController::tick() {
    if (countdownRemaining_ > 1) {
        --countdownRemaining_;
        if (countdownPanel_) countdownPanel_->setNumber(countdownRemaining_);
        return;
    }
    if (!isActive_) return;
    auto callback = std::exchange(onComplete_, nullptr);
    dismissAll();
    if (callback) callback();
}
