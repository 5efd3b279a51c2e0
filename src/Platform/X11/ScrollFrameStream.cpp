/*
 * Runs a grab loop on a single worker thread and hands changed frames to the object's own thread.
 * The loop puts a frame in the slot under the mutex, then queues a call to frameWaiting there, and
 * takeFrame empties the slot. A failed grab ends the loop after queuing one call to failed.
 * Destruction wakes the loop and waits for it to return.
 */
#include "Platform/X11/ScrollFrameStream.h"

#include "Models/L10n.h"
#include "Platform/WorkerPool.h"

#include <pthread.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    // Compares pixel bytes only, since the padding at a row's end may differ between equal
    // pictures: 3 pixels of 24 bits are 9 bytes in a 12-byte row.
    const auto rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) return false;
    }
    return true;
}

}  // namespace

QRect ScrollFrameStream::regionPixelRect(const QRect& monitor, const QRectF& normalized, QSize size) {
    // With a monitor at x 1920 and 1920 wide, a normalized 0.25 gives 480, so the region starts at
    // 2400.
    const auto x = int(std::round(normalized.x() * monitor.width()));
    const auto y = int(std::round(normalized.y() * monitor.height()));
    return {monitor.x() + x, monitor.y() + y, size.width(), size.height()};
}

ScrollFrameStream::ScrollFrameStream(Grab grab, int intervalMs) : grab_(std::move(grab)), intervalMs_(intervalMs) {
    frames_.setMaxThreadCount(1);
}

ScrollFrameStream::~ScrollFrameStream() {
    {
        // Set under the mutex, so the loop cannot miss the wake-up between testing the flag and
        // going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The loop uses this object's members, so a grab under way has to finish first.
    frames_.waitForDone();
}

void ScrollFrameStream::start(std::function<void()> frameWaiting, std::function<void(ScreenCaptureError)> failed) {
    if (std::exchange(started_, true)) return;
    frameWaiting_ = std::move(frameWaiting);
    failed_ = std::move(failed);
    WorkerPool::start(frames_, [this] { run(); });
}

std::optional<QImage> ScrollFrameStream::takeFrame() {
    const std::lock_guard lock(mutex_);
    return std::exchange(slot_, std::nullopt);
}

void ScrollFrameStream::run() {
    // The system keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), std::string(threadName).substr(0, 15).c_str());
    std::optional<QImage> last;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_until(lock, next, [this] { return stopping_; })) return;
        }
        next += std::chrono::milliseconds(intervalMs_);
        // A slow grab must not pile up: the next one waits a whole interval.
        if (const auto now = std::chrono::steady_clock::now(); next < now) next = now;
        std::optional<QImage> frame = grab_();
        if (!frame) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                if (failed_) failed_(ScreenCaptureError::captureFailed(L10n::text(QStringLiteral("无法读取屏幕像素"))));
                },
                Qt::QueuedConnection);
            return;
        }
        // Compared with the last grabbed frame, whether or not anyone took it.
        if (last && samePixels(*last, *frame)) continue;  // the screen stood still
        // Copied before the move below empties the frame; both share the same pixels.
        last = *frame;
        {
            const std::lock_guard lock(mutex_);
            slot_ = std::move(*frame);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
            if (frameWaiting_) frameWaiting_();
            },
            Qt::QueuedConnection);
    }
}
