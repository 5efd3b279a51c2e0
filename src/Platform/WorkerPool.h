#pragma once

#include <QThreadPool>

// Korvane's own pool for work that runs long (decoding, scaling, recognition, saving). Never Qt's
// shared pool: Qt's smooth scaling, format conversions and large fills on the interface thread split
// their work into parts queued there and wait for them, so a reader holding that pool for seconds
// would hold the window with it.
namespace WorkerPool {

QThreadPool& shared();

}  // namespace WorkerPool
