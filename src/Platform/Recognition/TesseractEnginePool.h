#pragma once

#include <QFuture>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

class QThreadPool;

namespace tesseract {
class TessBaseAPI;
}

// Tesseract engines with their language data loaded, lent out one per running piece of work. Each
// engine holds tens of megabytes, so at most `limit` exist at once (a borrower waits for one to come
// back), and those unused for `idleTimeout` are freed (checked by a task on the given pool while
// there are such engines).
class TesseractEnginePool {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Config {
        const char* languages = "chi_sim+chi_tra+eng";
        int limit = 1;
        // Engines kept loaded however long idle: the next recognition, whenever it comes, finds them.
        int kept = 0;
        std::chrono::milliseconds idleTimeout = std::chrono::minutes(1);
        Clock clock = [] { return std::chrono::steady_clock::now(); };
    };

    class Returner {
    public:
        explicit Returner(TesseractEnginePool* pool = nullptr) : pool_(pool) {}
        void operator()(tesseract::TessBaseAPI* engine) const;

    private:
        TesseractEnginePool* pool_;
    };
    // An engine on loan; it goes back to the pool when the lease ends.
    using Lease = std::unique_ptr<tesseract::TessBaseAPI, Returner>;

    TesseractEnginePool(Config config, QThreadPool& pool);
    ~TesseractEnginePool();
    TesseractEnginePool(const TesseractEnginePool&) = delete;
    TesseractEnginePool& operator=(const TesseractEnginePool&) = delete;

    // An idle engine, or the next one a preparation loads, or a new one while under the limit, or the
    // next one given back. Empty when the stop is requested while waiting or the language data cannot
    // be loaded (see failed()).
    Lease take(std::stop_token stop);
    // An engine idle now or given back before the stop, for work that has an engine of its own to do
    // it with otherwise: never one loaded for it, and none while a take() waits. Empty when stopped.
    Lease lend(std::stop_token stop);

    // Loads engines now up to `count` (within the limit).
    void prepare(int count);

    // Frees the engines idle for the timeout; the pool's own check calls this too.
    void releaseIdle();
    // Frees every idle engine (Tesseract's data cache must outlive them).
    void releaseAll();
    // Frees every idle engine and keeps none from now on: an engine given back is freed at once and
    // a preparation stops after the engine it is loading.
    void close();

    int engineCount() const;
    // Engines loaded and not lent out, and those a preparation is loading.
    int readySoonCount() const;
    bool failed() const;

private:
    struct Idle {
        std::unique_ptr<tesseract::TessBaseAPI> engine;
        std::chrono::steady_clock::time_point since;
    };

    // Loads an engine for a place already counted; gives the place up when loading fails.
    std::unique_ptr<tesseract::TessBaseAPI> loadCounted();
    void giveBack(tesseract::TessBaseAPI* engine);
    // Frees idle engines as they time out, for as long as any could (called with the lock held).
    void keepReaping();

    const Config config_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<Idle> idle_;
    int count_ = 0;    // idle, lent and loading
    int loading_ = 0;  // by preparations
    int taking_ = 0;   // take() calls waiting
    bool failed_ = false;
    bool closed_ = false;
    bool reaping_ = false;
    QThreadPool& tasks_;
    QFuture<void> reaper_;
};
