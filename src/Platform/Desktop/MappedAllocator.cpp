/*
 * Hands out anonymous memory mappings and keeps freed ones for reuse, up to a fixed total. unmap()
 * adds to the kept list and map() takes a mapping of the same page-rounded length back out.
 * Keeping one also schedules a check on the main thread, which empties the list once nothing has
 * been added for a while. The list and its counters are shared between threads under one mutex.
 */
#include "Platform/Desktop/MappedAllocator.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace MappedMemory {
namespace {

// A burst of full-screen PNG saves on every core frees a few MiB a save; beyond this, mappings go.
constexpr std::size_t keptLimit = std::size_t(32) << 20;

// Kept this long after the last use: the next save of a burst finds its memory.
constexpr std::chrono::milliseconds keptFor(10000);

// `bytes` is the sum of the lengths in `mappings`. `releaseDue` is true while an idle check is
// queued or its timer runs, so only one is scheduled at a time.
struct Kept {
    std::mutex mutex;
    std::vector<std::pair<void*, std::size_t>> mappings;
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point lastUse;
    bool releaseDue = false;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

// Rounds up to whole pages, at least one: with 4096-byte pages, 0 gives 4096 and 5000 gives 8192.
std::size_t pages(std::size_t bytes) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

// On the main thread: gives the kept mappings back once none was used for a while.
void releaseWhenIdle() {
    static QTimer* timer = [] {
        auto* made = new QTimer(QCoreApplication::instance());
        made->setSingleShot(true);
        QObject::connect(made, &QTimer::timeout, made, [made] {
            std::chrono::steady_clock::duration idle;
            {
                const std::lock_guard lock(kept().mutex);
                idle = std::chrono::steady_clock::now() - kept().lastUse;
                // Cleared under the lock when the wait is over, so a mapping kept from then on
                // schedules a new check.
                kept().releaseDue = idle < keptFor;
            }
            // A mapping kept 4 s ago leaves 6 s to wait; rounding up keeps the timer from firing
            // just short of the limit.
            if (idle < keptFor)
                made->start(std::chrono::ceil<std::chrono::milliseconds>(keptFor - idle));
            else
                releaseKept();
        });
        return made;
    }();
    timer->start(keptFor);
}

}  // namespace

void* map(std::size_t bytes) {
    const std::size_t length = pages(bytes);
    {
        const std::lock_guard lock(kept().mutex);
        auto& mappings = kept().mappings;
        for (auto it = mappings.begin(); it != mappings.end(); ++it) {
            // Only an exact length will do: unmap() works the length out again from the caller's
            // size, so the tail of a longer mapping would be lost.
            if (it->second != length) continue;
            void* data = it->first;
            kept().bytes -= length;
            mappings.erase(it);
            // A reused mapping still holds its old bytes, whereas a fresh one is zeroed.
            return data;
        }
    }
    void* data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void unmap(void* data, std::size_t bytes) {
    if (!data) return;
    const std::size_t length = pages(bytes);
    {
        const std::lock_guard lock(kept().mutex);
        if (kept().bytes + length <= keptLimit) {
            kept().mappings.emplace_back(data, length);
            kept().bytes += length;
            kept().lastUse = std::chrono::steady_clock::now();
            // Without an application the flag stays false and no check is queued; a later call can
            // still schedule one.
            if (QCoreApplication* app = QCoreApplication::instance(); app && !std::exchange(kept().releaseDue, true))
                QMetaObject::invokeMethod(app, releaseWhenIdle, Qt::QueuedConnection);
            return;
        }
    }
    munmap(data, length);
}

void releaseKept() {
    std::vector<std::pair<void*, std::size_t>> mappings;
    {
        const std::lock_guard lock(kept().mutex);
        // Taken out under the lock but unmapped after it, so other threads do not wait for the
        // system calls.
        mappings = std::exchange(kept().mappings, {});
        kept().bytes = 0;
    }
    for (const auto& [data, length] : mappings) munmap(data, length);
}

}  // namespace MappedMemory
