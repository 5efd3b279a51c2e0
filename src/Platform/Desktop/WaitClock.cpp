/*
 * Gives blocking waits a monotonic millisecond clock and a real thread sleep, so changes to the
 * wall clock do not alter a measured wait.
 */
#include "Platform/Desktop/WaitClock.h"

#include <thread>

namespace {

class SteadyWaitClock final : public WaitClock {
public:
    std::chrono::milliseconds now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleepFor(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

WaitClock& WaitClock::system() {
    static SteadyWaitClock clock;
    return clock;
}
