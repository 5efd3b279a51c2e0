#pragma once

#include <sys/types.h>

#include <optional>

// Reading and loading yield to the interface thread when the cores are busy: a window must answer
// while a long scan runs (measured on a loaded machine: holds of up to 164 ms at equal priority).
// Held by the thread for as long as it works; given back at the end, as a task may run on the thread
// that waits for it.
class LowerPriority {
public:
    LowerPriority();
    ~LowerPriority();
    LowerPriority(const LowerPriority&) = delete;
    LowerPriority& operator=(const LowerPriority&) = delete;

private:
    const id_t thread_;
    std::optional<int> before_;
};
