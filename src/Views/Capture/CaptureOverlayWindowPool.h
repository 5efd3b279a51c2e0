#pragma once

#include <QTimer>

#include <memory>
#include <vector>

class CaptureOverlaySurface;
class CaptureOverlayViewState;
class CaptureOverlayWindow;

// Overlay windows kept between captures: a new window at 4K means a fresh 33 MB backing store whose
// every page faults on the first paint. Windows come back hidden when a capture ends and are freed
// after a second without one, so an idle program does not hold a screen's worth.
class CaptureOverlayWindowPool final : public std::enable_shared_from_this<CaptureOverlayWindowPool> {
public:
    static std::shared_ptr<CaptureOverlayWindowPool> make();
    ~CaptureOverlayWindowPool();

    // A surface for `state`; when it is destroyed its window comes back here.
    std::unique_ptr<CaptureOverlaySurface> take(CaptureOverlayViewState& state);
    std::size_t keptCount() const { return kept_.size(); }

private:
    CaptureOverlayWindowPool();
    void giveBack(std::unique_ptr<CaptureOverlayWindow> window);

    std::vector<std::unique_ptr<CaptureOverlayWindow>> kept_;
    QTimer release_;

    friend class PooledOverlaySurface;
};
