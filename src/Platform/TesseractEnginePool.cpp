/*
 * Lends Tesseract engines to threads, takes them back when a lease ends and frees those left idle
 * too long. m_count covers idle, lent and still loading engines, so a slot is counted before its
 * load starts and given up when the load fails or the engine is freed. m_mutex guards the idle
 * list, the count and the failure flag, and slow work such as loading happens outside it. Waiting
 * takers sleep on m_changed, which is notified whenever an engine or a slot comes free.
 */
#include "Platform/TesseractEnginePool.h"

#include <tesseract/baseapi.h>

#include <algorithm>

void TesseractEnginePool::Returner::operator()(tesseract::TessBaseAPI* engine) const {
    if (m_pool) m_pool->giveBack(engine);
}

TesseractEnginePool::TesseractEnginePool(Config config) : m_config(std::move(config)) {
    m_reaper = std::jthread([this](std::stop_token stop) {
        // Checked six times per timeout: an idle engine goes within 7/6 of it.
        const auto interval = std::max(m_config.idleTimeout / 6, std::chrono::milliseconds(1));
        std::unique_lock lock(m_mutex);
        while (!stop.stop_requested()) {
            // The predicate is constantly false, so notifications meant for takers do not end this
            // wait; the interval or a stop request does. The lock is then dropped because
            // releaseIdle takes m_mutex itself.
            m_changed.wait_for(lock, stop, interval, [] { return false; });
            lock.unlock();
            releaseIdle();
            lock.lock();
        }
    });
}

TesseractEnginePool::~TesseractEnginePool() {
    // The reaper uses the pool's members, so it must have ended before they go. Leases must end
    // earlier too, as their Returner points back at this pool.
    m_reaper.request_stop();
    m_reaper.join();
}

// The caller has already raised m_count for this engine; a failed load takes that back and wakes
// takers, since the slot is free again. m_failed stops prepareAll, but take still tries to load.
std::unique_ptr<tesseract::TessBaseAPI> TesseractEnginePool::loadCounted() {
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, m_config.languages, tesseract::OEM_LSTM_ONLY) == 0) return engine;
    const std::scoped_lock lock(m_mutex);
    --m_count;
    m_failed = true;
    m_changed.notify_all();
    return nullptr;
}

TesseractEnginePool::Lease TesseractEnginePool::take(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    // False means that stop was requested with no idle engine and no free slot; a stopped caller
    // can still get an engine that is ready.
    const bool ready = m_changed.wait(lock, stop, [&] { return !m_idle.empty() || m_count < m_config.limit; });
    if (!ready) return Lease(nullptr, Returner(this));
    if (!m_idle.empty()) {
        auto engine = std::move(m_idle.back().engine);
        m_idle.pop_back();
        return Lease(engine.release(), Returner(this));
    }
    // Counted before unlocking, so that two threads seeing the last free slot cannot both load:
    // with a limit of 2 and a count of 1, the second one waits.
    ++m_count;
    lock.unlock();
    // Loading takes a while: others may take or give back meanwhile.
    return Lease(loadCounted().release(), Returner(this));
}

void TesseractEnginePool::prepareAll() {
    while (true) {
        {
            const std::scoped_lock lock(m_mutex);
            if (m_count >= m_config.limit || m_failed) return;
            ++m_count;
        }
        auto engine = loadCounted();
        if (!engine) return;
        giveBack(engine.release());
    }
}

void TesseractEnginePool::giveBack(tesseract::TessBaseAPI* engine) {
    std::unique_ptr<tesseract::TessBaseAPI> owned(engine);
    // Drops the image and results of the last use while the loaded models stay, so the next taker
    // need not load them.
    owned->Clear();
    const std::scoped_lock lock(m_mutex);
    m_idle.push_back({std::move(owned), m_config.clock()});
    // The reaper waits on the same condition, so waking a single thread could reach it instead of
    // a taker.
    m_changed.notify_all();
}

void TesseractEnginePool::releaseIdle() {
    std::vector<Idle> expired;
    {
        const std::scoped_lock lock(m_mutex);
        const auto now = m_config.clock();
        // Fresh engines move to the front and the stale rest is cut off. With a timeout of 60 s,
        // one idle for 59 s stays and one idle for exactly 60 s goes.
        const auto stale = std::ranges::partition(m_idle, [&](const Idle& idle) { return now - idle.since < m_config.idleTimeout; });
        std::move(stale.begin(), stale.end(), std::back_inserter(expired));
        m_idle.erase(stale.begin(), stale.end());
        m_count -= static_cast<int>(expired.size());
        if (!expired.empty()) m_changed.notify_all();
    }
    // Freed outside the lock: it takes a moment.
}

void TesseractEnginePool::releaseAll() {
    // Declared before the lock, so it is destroyed after it: the engines are freed with the mutex
    // open. Lent engines stay counted and return to the idle list later.
    std::vector<Idle> all;
    const std::scoped_lock lock(m_mutex);
    all.swap(m_idle);
    m_count -= static_cast<int>(all.size());
    m_changed.notify_all();
}

int TesseractEnginePool::engineCount() const {
    const std::scoped_lock lock(m_mutex);
    return m_count;
}

bool TesseractEnginePool::failed() const {
    const std::scoped_lock lock(m_mutex);
    return m_failed;
}
