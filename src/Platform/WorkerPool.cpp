#include "Platform/WorkerPool.h"

#include <QThread>

#include <algorithm>

namespace WorkerPool {

QThreadPool& shared() {
    static QThreadPool pool;
    // At least two, so one long task never makes the others wait on a machine of one core.
    static const bool sized = (pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount())), true);
    (void)sized;
    return pool;
}

}  // namespace WorkerPool
