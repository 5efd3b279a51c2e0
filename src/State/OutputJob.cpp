/*
 * Runs drawings on a pool of their own and brings picture, progress and end back through
 * BackgroundWork callbacks. Each start takes a new number, the key of its future in running_, by
 * which callbacks tell whether their drawing is still listed and is the latest.
 */
#include "State/OutputJob.h"

#include "State/BackgroundWork.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// Progress travels in whole steps: 3 of 8 becomes 375, shown as 0.375.
constexpr int progressSteps = 1000;

// Half the cores, and two at least.
struct OutputPool : QThreadPool {
    OutputPool() { setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2)); }
};

}  // namespace

OutputJob::OutputJob(QObject* parent) : QObject(parent) {}

OutputJob::~OutputJob() {
    for (auto& [drawing, future] : running_) future.cancel();
}

QThreadPool& OutputJob::pool() {
    static OutputPool outputs;
    return outputs;
}

void OutputJob::start(OutputRender render, Done done) {
    const quint64 drawing = ++lastDrawing_;
    auto work = [draw = std::move(render.draw)](QPromise<OutputRender::Result>& promise) {
        // A drawing cancelled while still queued ends here without drawing.
        if (promise.isCanceled()) return;
        promise.setProgressRange(0, progressSteps);
        // The qint64 product cannot overflow as an int could; a false return tells draw to stop.
        const RenderProgress progress = [&promise](int done, int total) {
            if (total > 0)
                promise.setProgressValue(
                    int(std::clamp(qint64(done) * progressSteps / total, qint64(0), qint64(progressSteps))));
            return !promise.isCanceled();
        };
        OutputRender::Result picture = draw(progress);
        if (!promise.isCanceled()) promise.addResult(std::move(picture));
    };
    auto deliver = [name = render.name, done = std::move(done)](const OutputRender::Result& picture) {
        done(picture, name);
    };
    auto showProgress = [this, drawing](int value) {
        // An older or already removed drawing must not move the progress shown.
        if (drawing == lastDrawing_ && running_.contains(drawing)) setProgress(double(value) / progressSteps);
    };
    auto forget = [this, drawing] {
        // After cancel() the number is already gone, so changed is not emitted a second time.
        if (running_.erase(drawing) == 0) return;
        if (running_.empty()) progress_ = 0;
        emit changed();
    };
    running_.emplace(drawing,
                     BackgroundWork::start<OutputRender::Result>(this, pool(), std::move(work), std::move(deliver),
                                                                 std::move(showProgress), std::move(forget)));
    progress_ = 0;
    emit changed();
}

void OutputJob::cancel() {
    if (running_.empty()) return;
    // Emptying running_ before cancelling means callbacks no longer find these drawings.
    for (auto& [drawing, future] : std::exchange(running_, {})) future.cancel();
    progress_ = 0;
    emit changed();
}

void OutputJob::setProgress(double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    emit changed();
}
