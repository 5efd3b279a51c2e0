#include "Platform/Recognition/TesseractEnginePool.h"

#include "Platform/WorkerPool.h"

#include <tesseract/baseapi.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include <malloc.h>

namespace {

// The freed engines' memory back to the system: glibc keeps what a thread freed in its arena, so
// the next engines, loaded on other threads, would come on top of it (measured: a second set of
// engines after the first was freed took the process from 326 to 449 MB).
void giveMemoryBack() { malloc_trim(0); }

// Tesseract writes its notes ("Empty page!!", what it estimated) to standard error unless given a
// file for them: recognition has nothing to say there. The file is one setting of the whole process,
// so it is set once, before the first engine loads, not by each engine as they load side by side.
void sendNotesNowhere() {
    static std::once_flag once;
    std::call_once(once, [] { tesseract::TessBaseAPI().SetVariable("debug_file", "/dev/null"); });
}

}  // namespace

void TesseractEnginePool::Returner::operator()(tesseract::TessBaseAPI* engine) const {
    if (pool_) pool_->giveBack(engine);
}

TesseractEnginePool::TesseractEnginePool(Config config, QThreadPool& tasks)
    : config_(std::move(config)), tasks_(tasks) {}

TesseractEnginePool::~TesseractEnginePool() {
    {
        const std::scoped_lock lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    reaper_.waitForFinished();
}

void TesseractEnginePool::keepReaping() {
    if (closed_ || count_ <= config_.kept || idle_.empty() || reaping_) return;
    reaping_ = true;
    reaper_ = WorkerPool::start(tasks_, [this] {
        // Checked six times per timeout: an idle engine goes within 7/6 of it.
        const auto interval = std::max(config_.idleTimeout / 6, std::chrono::milliseconds(1));
        std::unique_lock lock(mutex_);
        // Ends when nothing idle is left to free; an engine given back starts it again.
        while (!closed_ && count_ > config_.kept && !idle_.empty()) {
            changed_.wait_for(lock, interval, [&] { return closed_; });
            lock.unlock();
            releaseIdle();
            lock.lock();
        }
        reaping_ = false;
    });
}

std::unique_ptr<tesseract::TessBaseAPI> TesseractEnginePool::loadCounted() {
    sendNotesNowhere();
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, config_.languages, tesseract::OEM_LSTM_ONLY) == 0) return engine;
    const std::scoped_lock lock(mutex_);
    --count_;
    failed_ = true;
    changed_.notify_all();
    return nullptr;
}

TesseractEnginePool::Lease TesseractEnginePool::take(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    ++taking_;
    // An engine a preparation is loading comes sooner than a new one.
    const bool ready =
        changed_.wait(lock, stop, [&] { return !idle_.empty() || (count_ < config_.limit && loading_ == 0); });
    --taking_;
    if (!ready) {
        // A lender may have let an idle engine be for this reader.
        changed_.notify_all();
        return Lease(nullptr, Returner(this));
    }
    if (!idle_.empty()) {
        auto engine = std::move(idle_.back().engine);
        idle_.pop_back();
        return Lease(engine.release(), Returner(this));
    }
    ++count_;
    lock.unlock();
    // Loading takes a while: others may take or give back meanwhile.
    return Lease(loadCounted().release(), Returner(this));
}

TesseractEnginePool::Lease TesseractEnginePool::lend(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // A reader waiting in take() has no other engine: it comes first.
    if (!changed_.wait(lock, stop, [&] { return !idle_.empty() && taking_ == 0; }))
        return Lease(nullptr, Returner(this));
    auto engine = std::move(idle_.back().engine);
    idle_.pop_back();
    return Lease(engine.release(), Returner(this));
}

void TesseractEnginePool::prepare(int count) {
    while (true) {
        {
            const std::scoped_lock lock(mutex_);
            if (count_ >= std::min(count, config_.limit) || failed_ || closed_) return;
            ++count_;
            ++loading_;
        }
        auto engine = loadCounted();
        {
            const std::scoped_lock lock(mutex_);
            --loading_;
            changed_.notify_all();
        }
        if (!engine) return;
        giveBack(engine.release());
    }
}

void TesseractEnginePool::giveBack(tesseract::TessBaseAPI* engine) {
    std::unique_ptr<tesseract::TessBaseAPI> owned(engine);
    owned->Clear();
    const std::scoped_lock lock(mutex_);
    if (closed_)
        --count_;  // freed as the lock is let go
    else
        idle_.push_back({std::move(owned), config_.clock()});
    changed_.notify_all();
    keepReaping();
}

void TesseractEnginePool::releaseIdle() {
    std::vector<Idle> expired;
    {
        const std::scoped_lock lock(mutex_);
        const auto now = config_.clock();
        auto stale =
            std::ranges::partition(idle_, [&](const Idle& idle) { return now - idle.since < config_.idleTimeout; });
        // The kept ones stay, the most recently used of them first.
        std::ranges::sort(stale, std::greater<>(), &Idle::since);
        const auto keep = std::clamp<std::ptrdiff_t>(config_.kept - (count_ - std::ranges::ssize(stale)), 0,
                                                     std::ranges::ssize(stale));
        std::move(stale.begin() + keep, stale.end(), std::back_inserter(expired));
        idle_.erase(stale.begin() + keep, stale.end());
        count_ -= static_cast<int>(expired.size());
        if (!expired.empty()) changed_.notify_all();
    }
    // Freed outside the lock: it takes a moment.
    if (expired.empty()) return;
    expired.clear();
    giveMemoryBack();
}

void TesseractEnginePool::releaseAll() {
    std::vector<Idle> all;
    {
        const std::scoped_lock lock(mutex_);
        all.swap(idle_);
        count_ -= static_cast<int>(all.size());
        changed_.notify_all();
    }
    if (all.empty()) return;
    all.clear();
    giveMemoryBack();
}

void TesseractEnginePool::close() {
    {
        const std::scoped_lock lock(mutex_);
        closed_ = true;
    }
    releaseAll();
}

int TesseractEnginePool::engineCount() const {
    const std::scoped_lock lock(mutex_);
    return count_;
}

int TesseractEnginePool::readySoonCount() const {
    const std::scoped_lock lock(mutex_);
    return int(idle_.size()) + loading_;
}

bool TesseractEnginePool::failed() const {
    const std::scoped_lock lock(mutex_);
    return failed_;
}
