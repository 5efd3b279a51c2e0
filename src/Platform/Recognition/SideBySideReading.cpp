#include "Platform/Recognition/SideBySideReading.h"

#include "Platform/Recognition/LowerPriority.h"
#include "Platform/Recognition/OpenMpTeams.h"

#include <QScopeGuard>
#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <semaphore>
#include <stop_token>

namespace SideBySideReading {

void run(tesseract::TessBaseAPI& own, TesseractEnginePool& pool, QThreadPool& threads,
         std::span<const Reading> readings) {
    std::atomic<size_t> next = 0;
    const auto readOn = [&](tesseract::TessBaseAPI& engine) {
        for (size_t i = next++; i < readings.size(); i = next++) readings[i](engine);
    };
    // Requested once this engine has nothing left to read: a helper still waiting for one gives up.
    std::stop_source ownDone;
    std::binary_semaphore helperEnded(0);
    const bool helped = readings.size() > 1 && threads.tryStart([&] {
        // Let go once the borrowed engine is back.
        const auto ended = qScopeGuard([&] { helperEnded.release(); });
        withoutOpenMpTeams();
        const LowerPriority lowered;
        const TesseractEnginePool::Lease engine = pool.lend(ownDone.get_token());
        if (engine) readOn(*engine);
    });
    readOn(own);
    if (!helped) return;
    ownDone.request_stop();
    helperEnded.acquire();
}

}  // namespace SideBySideReading
