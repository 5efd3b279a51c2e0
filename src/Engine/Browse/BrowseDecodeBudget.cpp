/*
 * Counts the bytes of running decodes in one process-wide pool: creating a Share blocks until its
 * bytes fit, and destroying it returns them.
 */
#include "Engine/Browse/BrowseDecodeBudget.h"

#include <algorithm>

namespace BrowseDecodeBudget {
namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable freed;
    qint64 used = 0;
};

Pool& pool() {
    static Pool shared;
    return shared;
}

}  // namespace

Share::Share(qint64 bytes) : bytes_(std::max<qint64>(0, bytes)) {
    Pool& p = pool();
    std::unique_lock lock(p.mutex);
    // The zero test admits a request above the limit once nothing else is held; without it that
    // request would wait for ever.
    p.freed.wait(lock, [&] { return p.used == 0 || p.used + bytes_ <= limitBytes; });
    p.used += bytes_;
}

Share::~Share() {
    Pool& p = pool();
    {
        const std::scoped_lock lock(p.mutex);
        p.used -= bytes_;
    }
    p.freed.notify_all();
}

qint64 inUse() {
    Pool& p = pool();
    const std::scoped_lock lock(p.mutex);
    return p.used;
}

}  // namespace BrowseDecodeBudget
