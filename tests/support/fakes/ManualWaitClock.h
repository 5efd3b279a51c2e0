#pragma once

#include "Platform/Desktop/WaitClock.h"

#include <functional>

// Time that moves only when slept on; `onSleep` runs at each new time, before the sleeper wakes,
// so a test can make things happen during a blocking wait.
class ManualWaitClock final : public WaitClock {
public:
    std::chrono::milliseconds now() const override { return now_; }
    void sleepFor(std::chrono::milliseconds duration) override {
        now_ += duration;
        if (onSleep) onSleep(now_);
    }

    std::function<void(std::chrono::milliseconds)> onSleep;

private:
    std::chrono::milliseconds now_{0};
};
