#include "State/OutputJob.h"

#include "State/BackgroundWork.h"

#include <QFutureWatcher>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

constexpr int progressSteps = 1000;

}  // namespace

OutputJob::OutputJob(QObject* parent) : QObject(parent) {}

OutputJob::~OutputJob() {
    for (auto& [drawing, future] : running_) future.cancel();
}

QThreadPool& OutputJob::pool() {
    static QThreadPool* const outputs = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
        return pool;
    }();
    return *outputs;
}

void OutputJob::start(OutputRender render, Done done) {
    const QFuture<OutputRender::Result> future = BackgroundWork::start<OutputRender::Result>(
        this, pool(),
        [draw = std::move(render.draw)](QPromise<OutputRender::Result>& promise) {
        if (promise.isCanceled()) return;
        promise.setProgressRange(0, progressSteps);
        const RenderProgress progress = [&promise](int done, int total) {
            if (total > 0)
                promise.setProgressValue(
                    int(std::clamp(qint64(done) * progressSteps / total, qint64(0), qint64(progressSteps))));
            return !promise.isCanceled();
        };
        OutputRender::Result picture = draw(progress);
        if (!promise.isCanceled()) promise.addResult(std::move(picture));
        },
        [name = render.name, done = std::move(done)](const OutputRender::Result& picture) { done(picture, name); });
    const quint64 drawing = ++lastDrawing_;
    running_.emplace(drawing, future);
    // A watcher of its own for the progress and the end, gone with the drawing.
    auto* watcher = new QFutureWatcher<OutputRender::Result>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, drawing](int value) {
        if (drawing == lastDrawing_ && running_.contains(drawing)) setProgress(double(value) / progressSteps);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, drawing] {
        watcher->deleteLater();
        if (running_.erase(drawing) == 0) return;
        if (running_.empty()) progress_ = 0;
        emit changed();
    });
    watcher->setFuture(future);
    progress_ = 0;
    emit changed();
}

void OutputJob::cancel() {
    if (running_.empty()) return;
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
