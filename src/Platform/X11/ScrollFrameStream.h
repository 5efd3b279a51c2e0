#pragma once

#include "Platform/X11/ScrollFrameSource.h"

#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <mutex>

// Grabs one screen region about 15 times a second on a pool of its own, as the grabbing holds its
// thread for the whole capture ("org.korvane.Korvane.scroll.frames"). A frame equal to the one before
// is dropped (nothing moved); otherwise it replaces whatever still waits in the one-frame slot.
class ScrollFrameStream final : public QObject, public ScrollFrameSource {
public:
    // Called on the stream's thread; none when the screen could not be read.
    using Grab = std::function<std::optional<QImage>()>;

    static constexpr const char* threadName = "org.korvane.Korvane.scroll.frames";

    // The region's pixels on a monitor: the origin snapped to the nearest whole pixel (halves away
    // from zero), the size as given.
    static QRect regionPixelRect(const QRect& monitor, const QRectF& normalized, QSize size);

    explicit ScrollFrameStream(Grab grab, int intervalMs = 1000 / 15);
    ~ScrollFrameStream() override;

    void start(std::function<void()> frameWaiting, std::function<void(ScreenCaptureError)> failed) override;
    std::optional<QImage> takeFrame() override;

private:
    void run();

    const Grab grab_;
    const int intervalMs_;
    std::function<void()> frameWaiting_;
    std::function<void(ScreenCaptureError)> failed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<QImage> slot_;
    bool started_ = false;
    QThreadPool frames_;
};
