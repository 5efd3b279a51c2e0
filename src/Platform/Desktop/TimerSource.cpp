/*
 * Runs the application's timers on Qt's event loop, so a thread that is not processing events sees
 * no firing.
 */
#include "Platform/Desktop/TimerSource.h"

#include <QTimer>

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(bool repeating, std::function<void()> onTimeout) {
        timer_.setSingleShot(!repeating);
        // A coarse timer may fire up to 5 % early; a countdown's shot must never come early.
        timer_.setTimerType(Qt::PreciseTimer);
        // The timer is its own context object, so the callback runs on the timer's thread and the
        // connection ends with it.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTimeout));
    }
    void start(std::chrono::milliseconds interval) override { timer_.start(interval); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    // Held by value, so destroying the wrapper stops the timer and no later timeout can reach the
    // callback.
    QTimer timer_;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> makeTimer(bool repeating, std::function<void()> onTimeout) override {
        return std::make_unique<QtTimer>(repeating, std::move(onTimeout));
    }
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(fire));
    }
};

}  // namespace

TimerSource& TimerSource::system() {
    static QtTimerSource source;
    return source;
}
