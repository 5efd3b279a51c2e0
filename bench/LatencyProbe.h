#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest wait of a 10 ms timer on the interface thread: how late the window answers at worst.
class LatencyProbe {
public:
    LatencyProbe() {
        timer_.setInterval(interval);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            worst_ = std::max(worst_, (now - last_) / 1'000'000 - interval);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    qint64 worstMilliseconds() const { return worst_; }

    static constexpr int interval = 10;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};
