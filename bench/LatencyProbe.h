#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <vector>

// How late a 10 ms timer on the interface thread fires, tick by tick: how late the window answers.
class LatencyProbe {
public:
    LatencyProbe() {
        timer_.setInterval(interval);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const qint64 late = std::max<qint64>(0, (now - last_) / 1'000'000 - interval);
            worst_ = std::max(worst_, late);
            pings_.push_back(late);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    qint64 worstMilliseconds() const { return worst_; }
    // The 99th percentile over every tick.
    qint64 p99Milliseconds() const {
        if (pings_.empty()) return 0;
        std::vector<qint64> sorted = pings_;
        std::ranges::sort(sorted);
        return sorted[sorted.size() * 99 / 100];
    }

    static constexpr int interval = 10;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    std::vector<qint64> pings_;
};
