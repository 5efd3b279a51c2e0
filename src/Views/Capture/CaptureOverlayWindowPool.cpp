/*
 * Lends overlay windows to captures and takes them back. A surface owns its window while it lives;
 * its destructor returns the window to the pool, where a timer frees it unless another capture
 * takes it first.
 */
#include "Views/Capture/CaptureOverlayWindowPool.h"

#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Capture/CaptureOverlayWindow.h"

#include <algorithm>

namespace {
constexpr int releaseMilliseconds = 1000;
}

// Lends a kept window to one capture.
class PooledOverlaySurface final : public CaptureOverlaySurface {
public:
    PooledOverlaySurface(std::unique_ptr<CaptureOverlayWindow> window, std::weak_ptr<CaptureOverlayWindowPool> pool)
        : window_(std::move(window)), pool_(std::move(pool)) {}
    ~PooledOverlaySurface() override {
        // Hidden and unbound before going back, so a kept window holds no pointer to the ended
        // capture's view state.
        window_->hide();
        window_->detach();
        // With the pool already gone, the window is simply destroyed along with this surface.
        if (const auto pool = pool_.lock()) pool->giveBack(std::move(window_));
    }
    void show() override { window_->show(); }
    void makeKeyAndGrab(std::function<void(bool)> done) override { window_->makeKeyAndGrab(std::move(done)); }
    void hide() override { window_->hide(); }

private:
    std::unique_ptr<CaptureOverlayWindow> window_;
    std::weak_ptr<CaptureOverlayWindowPool> pool_;
};

std::shared_ptr<CaptureOverlayWindowPool> CaptureOverlayWindowPool::make() {
    // The constructor is private, which rules out make_shared; shared ownership is what lets
    // take() use weak_from_this().
    return std::shared_ptr<CaptureOverlayWindowPool>(new CaptureOverlayWindowPool);
}

CaptureOverlayWindowPool::CaptureOverlayWindowPool() {
    release_.setSingleShot(true);
    release_.setInterval(releaseMilliseconds);
    QObject::connect(&release_, &QTimer::timeout, [this] { kept_.clear(); });
}

CaptureOverlayWindowPool::~CaptureOverlayWindowPool() = default;

std::unique_ptr<CaptureOverlaySurface> CaptureOverlayWindowPool::take(CaptureOverlayViewState& state) {
    // Stops the countdown even if some windows stay kept; the next giveBack() starts it again.
    release_.stop();
    // The same size keeps the backing store; any kept window still saves making a native one.
    const QSize size = state.snapshot().screenFrame.toRect().size();
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const auto& window) { return window->size() == size; });
    // No match falls back to the first kept window, which attach() resizes; on an empty pool
    // begin() equals end(), so a new one is made.
    if (found == kept_.end()) found = kept_.begin();
    std::unique_ptr<CaptureOverlayWindow> window;
    if (found != kept_.end()) {
        window = std::move(*found);
        kept_.erase(found);
        window->attach(state);
    } else {
        window = std::make_unique<CaptureOverlayWindow>(state);
    }
    return std::make_unique<PooledOverlaySurface>(std::move(window), weak_from_this());
}

void CaptureOverlayWindowPool::giveBack(std::unique_ptr<CaptureOverlayWindow> window) {
    kept_.push_back(std::move(window));
    // Restarts a running countdown: windows returned at 0 and 400 ms are both freed at about 1400
    // ms.
    release_.start();
}
