/*
 * Raises the calling thread's nice value by 5 while the object lives.
 */
#include "Platform/Recognition/LowerPriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

LowerPriority::LowerPriority() : thread_(static_cast<id_t>(::gettid())) {
    constexpr int nicer = 5;
    // A priority of -1 is a valid answer, so errno alone tells a failure; before_ then stays empty
    // and nothing is restored.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread_);
    if (errno != 0) return;
    before_ = current;
    ::setpriority(PRIO_PROCESS, thread_, std::min(19, current + nicer));
}

LowerPriority::~LowerPriority() {
    if (before_) ::setpriority(PRIO_PROCESS, thread_, *before_);
}
