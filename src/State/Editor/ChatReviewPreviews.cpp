/*
 * Keeps a rendered cover for each confirmed region of a chat review, to be looked up by region id.
 * Every change of the review leads to refresh(), which compares the mode and the confirmed ids
 * with the last ones and starts a background run for the covers still absent. A newer run stops
 * the one before it, and results enter patches_ only if their run was not stopped, so the patches
 * there all belong to patchMode_.
 */
#include "State/Editor/ChatReviewPreviews.h"

#include "Engine/Editor/AnnotationCompositor.h"
#include "Engine/ImageIOHelper.h"
#include "Models/RectMath.h"
#include "State/BackgroundWork.h"
#include "State/Editor/ChatReview.h"

#include <QPainter>

#include <vector>

namespace {

// A plain copy of what the worker needs, so it never reads the review itself.
struct PreviewJob {
    QUuid id;
    QRectF rect;
};

QHash<QUuid, QImage> renderPreviews(const QImage& image, const std::vector<PreviewJob>& jobs, BlurEraseMode mode,
                                    double strength, std::stop_token stop) {
    QHash<QUuid, QImage> result;
    for (const PreviewJob& job : jobs) {
        // A stopped run returns what it has so far; the callback in refresh() discards it.
        if (stop.stop_requested()) break;
        const QRectF r = RectMath::integral(job.rect);
        const int w = int(r.width());
        const int h = int(r.height());
        if (w <= 0 || h <= 0) continue;
        std::optional<QImage> bitmap = ImageIOHelper::makeImage(w, h);
        if (!bitmap) continue;
        {
            // The painter ends with this block, before the bitmap is copied into the result.
            QPainter painter(&*bitmap);
            AnnotationCompositor::drawBlurErase(painter, image, r, QRectF(0, 0, w, h), mode, strength);
        }
        result.insert(job.id, *bitmap);
    }
    return result;
}

}  // namespace

ChatReviewPreviews::ChatReviewPreviews(const ChatReview& review, QObject* parent) : QObject(parent), review_(review) {
    connect(&review_, &ChatReview::changed, this, &ChatReviewPreviews::refresh);
    // The review may already hold confirmed regions, for which no signal will come.
    refresh();
}

ChatReviewPreviews::~ChatReviewPreviews() {
    if (run_) run_->request_stop();
}

// The pointer leads into patches_ and holds only until the next refresh or finished run.
const QImage* ChatReviewPreviews::patch(const QUuid& id) const {
    if (patchMode_ != review_.mode()) return nullptr;
    const auto found = patches_.constFind(id);
    return found == patches_.constEnd() ? nullptr : &*found;
}

void ChatReviewPreviews::refresh() {
    const BlurEraseMode mode = review_.mode();
    std::vector<PreviewJob> confirmed;
    QList<QUuid> ids;
    for (const ChatRegion& region : review_.enabledRegions()) {
        if (!region.selected) continue;
        confirmed.push_back({region.id, region.rect});
        ids.append(region.id);
    }
    // The review also signals progress and other fields; without this test each of them would
    // restart the rendering.
    if (keyMode_ == mode && key_ == ids) return;
    keyMode_ = mode;
    key_ = ids;
    if (run_) run_->request_stop();
    run_.reset();
    if (patchMode_ != mode) {
        patches_.clear();
        patchMode_ = mode;
    }
    for (auto it = patches_.begin(); it != patches_.end();) {
        it = ids.contains(it.key()) ? std::next(it) : patches_.erase(it);
    }
    // Covers at hand are kept: with A and B rendered and C newly confirmed, only C is drawn.
    std::erase_if(confirmed, [this](const PreviewJob& job) { return patches_.contains(job.id); });
    // The opaque mode gets no bitmaps, so patch() returns null for it.
    if (mode == BlurEraseMode::opaque || confirmed.empty()) return;
    const std::stop_source stop;
    // Shares its state with the copy in the callback, so a stop requested through run_ is seen
    // there.
    run_ = stop;
    BackgroundWork::run(
        this,
        [image = review_.image(), confirmed, mode, strength = review_.strength(), token = stop.get_token()] {
        return renderPreviews(image, confirmed, mode, strength, token);
        },
        [this, stop](const QHash<QUuid, QImage>& rendered) {
        if (stop.stop_requested()) return;
        for (auto it = rendered.begin(); it != rendered.end(); ++it) patches_.insert(it.key(), it.value());
        emit this->rendered();
    });
}
