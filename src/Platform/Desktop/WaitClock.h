#pragma once

#include <chrono>

// Time for a wait that blocks the calling thread (a screen grab in progress cannot go back to the
// event loop). Tests use a clock that moves only when it is slept on.
class WaitClock {
public:
    virtual ~WaitClock() = default;

    // Time since some fixed point, never going back.
    virtual std::chrono::milliseconds now() const = 0;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;

    static WaitClock& system();
};
