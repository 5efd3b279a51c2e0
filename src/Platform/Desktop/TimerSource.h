#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// A timer whose firing decides behaviour (a toast's life, a countdown, a debounce). Made by a
// TimerSource, so tests can move time on instead of waiting for it.
class Timer {
public:
    virtual ~Timer() = default;
    // Starts, or restarts from now: a single-shot timer fires once, a repeating one every interval.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Makes timers. The system one runs them on the Qt event loop of the calling thread.
class TimerSource {
public:
    virtual ~TimerSource() = default;

    // `onTimeout` runs on each firing; destroying the timer stops it.
    virtual std::unique_ptr<Timer> makeTimer(bool repeating, std::function<void()> onTimeout) = 0;
    // Runs `fire` once after `delay`, unless `context` is gone by then.
    virtual void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) = 0;

    static TimerSource& system();
};
