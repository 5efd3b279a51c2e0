/*
 * Recognises the text of the viewer's picture on a worker and keeps the layouts by frame index.
 * follow() ignores a key already being followed; otherwise it cancels the running read, clears the
 * layouts of another picture, gathers the frames and starts readNext(). That handles one frame and
 * is called again from its own completion until none is left. layout() answers only for the key
 * whose layouts are held.
 */
#include "State/Browse/BrowseStageTextReader.h"

#include "Engine/Editor/TextRedactionEngine.h"
#include "State/Browse/BrowseViewModel.h"

#include <QTransform>

namespace {

DetectedTextLayout recognizeFrame(TextRecognizer& recognizer, const QImage& frame, int turns, std::stop_token stop) {
    // Full circles skip the transform; 5 turns rotate by 450 degrees, the same as one.
    const QImage oriented = turns % 4 == 0 ? frame : frame.transformed(QTransform().rotate(90.0 * turns));
    return TextRedactionEngine::detectTextRegions(recognizer, oriented, stop);
}

}  // namespace

BrowseStageTextReader::BrowseStageTextReader(const BrowseViewModel& vm, TextRecognizer* recognizer, QObject* parent)
    : QObject(parent), vm_(vm), recognizer_(recognizer) {}

BrowseStageTextReader::~BrowseStageTextReader() { cancel(); }

void BrowseStageTextReader::cancel() {
    // The token tells the running work to stop, while the flag drops a result that arrives anyway.
    if (stop_) stop_->request_stop();
    stop_.reset();
    BackgroundWork::cancel(dropped_);
    dropped_.reset();
    runningKey_.reset();
    missing_.clear();
    frames_.clear();
    whole_ = {};
}

const DetectedTextLayout& BrowseStageTextReader::layout(const std::optional<Key>& key, int frame) const {
    if (!key || readKey_ != key) return DetectedTextLayout::empty();
    const auto it = layouts_.constFind(frame);
    return it == layouts_.constEnd() ? DetectedTextLayout::empty() : *it;
}

void BrowseStageTextReader::follow(const std::optional<Key>& key) {
    if (key == runningKey_) return;
    cancel();
    if (readKey_ != key) {
        readKey_ = key;
        layouts_.clear();
    }
    if (!key || !recognizer_) return;
    runningKey_ = key;
    const BrowseAnimation& animation = vm_.viewerAnimatedImage();
    if (animation) {
        frames_ = animation->frames;
    } else if (vm_.viewerFullSize()) {
        // A screen-size copy on show: the text is read from the whole picture, decoded on the worker.
        frames_.emplace_back();
        whole_ = vm_.wholeViewerPictureSource();
    } else {
        // Precondition: with neither an animation nor a full size, a given key means that
        // viewerImage() holds a picture.
        frames_.push_back(*vm_.viewerImage());
    }
    for (int i = 0; i < int(frames_.size()); ++i) {
        if (!layouts_.contains(i)) missing_.push_back(i);
    }
    if (missing_.empty()) return;
    stop_ = std::make_unique<std::stop_source>();
    readNext();
}

void BrowseStageTextReader::readNext() {
    if (missing_.empty() || !stop_) return;
    const int index = missing_.front();
    missing_.erase(missing_.begin());
    dropped_ = BackgroundWork::freshFlag();
    // The worker gets copies of its inputs because cancel() may clear the members meanwhile; the
    // recogniser is a bare pointer and must outlive the run.
    BackgroundWork::run(
        this, WorkerPool::shared(), dropped_,
        [recognizer = recognizer_, frame = frames_[size_t(index)], whole = whole_, turns = runningKey_->turns,
         stop = stop_->get_token()]() mutable -> std::optional<DetectedTextLayout> {
            // The null placeholder from follow() is filled here; if decoding fails, no layout is
            // stored.
            if (frame.isNull() && whole) frame = whole().value_or(QImage());
            if (frame.isNull() || stop.stop_requested()) return std::nullopt;
            DetectedTextLayout layout = recognizeFrame(*recognizer, frame, turns, stop);
            if (stop.stop_requested()) return std::nullopt;
            return layout;
        },
        [this, index](std::optional<DetectedTextLayout> layout) {
        if (!layout) return;
        layouts_.insert(index, std::move(*layout));
        emit read();
        readNext();
        });
}
