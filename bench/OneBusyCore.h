#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

// A machine of one busy core: this process pinned to one core with a process spinning beside it.
namespace OneBusyCore {

// Pins this thread, and so every thread it starts later, to the core it runs on now. Call it before
// any thread starts, so Qt's shared pool and Korvane's pools are sized for one core.
inline bool pinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// A process spinning on this process's core until stopHog.
inline pid_t startHog() {
    const pid_t child = fork();
    if (child == 0) {
        for (volatile unsigned long spin = 0;; spin = spin + 1) {}
    }
    return child;
}

inline void stopHog(pid_t hog) {
    kill(hog, SIGKILL);
    waitpid(hog, nullptr, 0);
}

}  // namespace OneBusyCore
