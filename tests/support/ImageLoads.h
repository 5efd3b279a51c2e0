#pragma once

#include "Engine/PictureReader.h"
#include "State/ImageLoader.h"
#include "support/HangFence.h"

#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>

// Runs the event loop until the loader has handed out every picture of its load.
inline bool waitForImages(const ImageLoader& loader, int timeoutMilliseconds = 60000) {
    return QTest::qWaitFor([&loader] { return !loader.isLoading(); }, hangFence(timeoutMilliseconds));
}

// Holds a loader's reads until open(): a test acts while a load runs however fast the machine decodes.
// The first `passing` reads go through at once. Opens when destroyed, so no read waits for ever; the
// loader keeps the reader, which then reads at once.
class HeldReads {
public:
    explicit HeldReads(ImageLoader& loader, int passing = 0) : gate_(std::make_shared<Gate>()) {
        gate_->passing = passing;
        loader.setReader([gate = gate_](const QString& path, std::optional<int> maxEdge) {
            gate->pass();
            return PictureReader::read(path, maxEdge);
        });
    }
    ~HeldReads() { open(); }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    void open() {
        {
            const std::lock_guard lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        int passing = 0;
        void pass() {
            std::unique_lock lock(mutex);
            if (passing > 0) {
                --passing;
                return;
            }
            opened.wait(lock, [this] { return open; });
        }
    };
    std::shared_ptr<Gate> gate_;
};
