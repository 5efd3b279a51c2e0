/*
 * Keeps the regions found or drawn on one chat screenshot and turns scans and pointer actions into
 * changes of them. A scan runs in the background; its callback fills the regions, the text lines
 * and the raw detections, which later match searches draw on. While busy_ is set, new scans and
 * pointer edits are refused, and while sampling_ is not idle a click picks a seed instead of
 * confirming a region. Each job carries a stop token, so a cancelled one returns without applying
 * its result. Views follow along through changed(), which the setters emit only for a real change.
 */
#include "State/Editor/ChatReview.h"

#include "Engine/Editor/ChatRedactionEngine.h"
#include "Models/RectMath.h"
#include "State/BackgroundWork.h"

#include <algorithm>

namespace {

// How often the progress of a running scan is read.
constexpr int progressInterval = 100;

}  // namespace

ChatReview::ChatReview(TextRecognizer& recognizer, QImage image, QRectF scope, double strength, QObject* parent)
    : QObject(parent), recognizer_(recognizer), image_(std::move(image)), scope_(scope), strength_(strength) {
    progressTimer_.setInterval(progressInterval);
    // The worker only stores a number and this timer polls it, so progress reaches the fields
    // without the worker touching this object.
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (scanProgress_) setProgress(scanProgress_->load());
    });
}

ChatReview::~ChatReview() { cancel(); }

// MARK: - Fields

void ChatReview::setHasManualEdits() {
    if (hasManualEdits_) return;
    hasManualEdits_ = true;
    notify(Field::hasManualEdits);
}

void ChatReview::setMode(BlurEraseMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    notify(Field::mode);
    setHasManualEdits();
}

// Regions of a kind switched off stay in regions_ and are merely filtered out, so switching it on
// again brings them back. A running seed choice ends, as its region may just have been hidden.
void ChatReview::setCategories(const ChatIdentitySet& categories) {
    if (categories_ == categories) return;
    categories_ = categories;
    notify(Field::categories);
    setHasManualEdits();
    if (!sampling_.isIdle()) setSampling(ChatReviewSampling::idle());
}

void ChatReview::setCategoryEnabled(ChatIdentity kind, bool enabled) {
    // Edits a copy so that setCategories() can compare: enabling a kind that is already on changes
    // nothing.
    ChatIdentitySet categories = categories_;
    if (enabled)
        categories.insert(kind);
    else
        categories.erase(kind);
    setCategories(categories);
}

void ChatReview::setSampling(const ChatReviewSampling& sampling) {
    if (sampling_ == sampling) return;
    sampling_ = sampling;
    notify(Field::sampling);
}

void ChatReview::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    notify(Field::busy);
}

void ChatReview::setMatchCount(std::optional<int> count) {
    if (matchCount_ == count) return;
    matchCount_ = count;
    notify(Field::matchCount);
}

void ChatReview::setProgress(double progress) {
    if (progress_ == progress) return;
    progress_ = progress;
    notify(Field::progress);
}

void ChatReview::setRegions(std::vector<ChatRegion> regions) {
    if (regions_ == regions) return;
    regions_ = std::move(regions);
    notify(Field::regions);
}

// Includes regions not yet confirmed; callers that need confirmed ones check selected themselves.
std::vector<ChatRegion> ChatReview::enabledRegions() const {
    std::vector<ChatRegion> result;
    std::ranges::copy_if(regions_, std::back_inserter(result),
                         [this](const ChatRegion& r) { return categories_.contains(r.kind); });
    return result;
}

// MARK: - Jobs

std::stop_token ChatReview::startTask() {
    // A new source for each job. Replacing the old one does not stop it; that takes cancel().
    task_ = std::stop_source();
    return task_->get_token();
}

void ChatReview::cancel() {
    // The stop must be requested before the source is dropped: the job's tokens share its state
    // and would otherwise never learn of it.
    if (task_) task_->request_stop();
    task_.reset();
    progressTimer_.stop();
    scanProgress_.reset();
    setBusy(false);
}

void ChatReview::scan(bool merging) {
    if (busy_ || scope_.isEmpty()) return;
    setSampling(ChatReviewSampling::idle());
    setMatchCount(std::nullopt);
    setProgress(0);
    setBusy(true);
    const std::stop_token stop = startTask();
    // Each scan has its own counter, so a cancelled worker that is still storing cannot disturb
    // the progress of the next scan.
    scanProgress_ = std::make_shared<std::atomic<double>>(0);
    progressTimer_.start();
    // The recognizer is passed as a plain pointer and must outlive the scan; the image and the
    // counter are held by the worker itself.
    BackgroundWork::run(
        this,
        [recognizer = &recognizer_, image = image_, scope = scope_, stop, progress = scanProgress_] {
        return ChatRedactionEngine::scan(*recognizer, image, scope, stop,
                                         [progress](double done) { progress->store(done); });
        },
        [this, stop, merging](const ChatScan& result) {
        // Has to come first: after a cancel another scan may be running, and a late result would
        // stop its timer and clear its busy state.
        if (stop.stop_requested()) return;
        progressTimer_.stop();
        scanProgress_.reset();
        // Kept apart from regions_, so the match searches can still offer a detection the user has
        // removed.
        detected_ = result.regions;
        if (merging) {
            bool added = false;
            // appendCandidate() stands left of the || so that it runs for every region, even after
            // one was added.
            for (const ChatRegion& region : result.regions) added = appendCandidate(region) || added;
            if (added) notify(Field::regions);
        } else {
            // Without merging the result replaces the whole list, drawn boxes included.
            setRegions(result.regions);
        }
        lines_ = result.lines;
        notify(Field::lines);
        // The last timer reading may lie below 1, so the end is set explicitly.
        setProgress(1);
        task_.reset();
        setBusy(false);
    });
}

// Adds a region as an unconfirmed suggestion unless one already in the list repeats it.
// Field::regions is left to the caller, which notifies once for a whole batch.
bool ChatReview::appendCandidate(const ChatRegion& region) {
    if (std::ranges::any_of(regions_, [&](const ChatRegion& r) { return ChatRegions::repeats(region.rect, r.rect); })) {
        return false;
    }
    ChatRegion candidate = region;
    candidate.selected = false;
    candidate.pending = true;
    regions_.push_back(candidate);
    setHasManualEdits();
    return true;
}

// MARK: - Pointer actions

std::optional<ChatRegion> ChatReview::regionAt(QPointF point) const {
    if (busy_) return std::nullopt;
    std::optional<ChatRegion> best;
    for (const ChatRegion& region : regions_) {
        if (!categories_.contains(region.kind) || !RectMath::contains(region.rect, point)) continue;
        // The smallest region under the point wins, so a 40 × 40 avatar (1600) inside a 200 × 60
        // box (12000) stays reachable. With equal areas the earlier one is kept.
        if (!best || RectMath::area(region.rect) < RectMath::area(best->rect)) best = region;
    }
    return best;
}

// Works on a copy of the region, so the entry to confirm is looked up again by id.
void ChatReview::click(QPointF point) {
    const std::optional<ChatRegion> region = regionAt(point);
    if (!region) return;
    switch (sampling_.kind) {
    case ChatReviewSampling::Kind::idle: {
        if (region->selected) return;
        for (ChatRegion& r : regions_) {
            if (r.id != region->id) continue;
            r.selected = true;
            r.pending = false;
        }
        notify(Field::regions);
        setHasManualEdits();
        return;
    }
    case ChatReviewSampling::Kind::picking:
        // Only a drawn box with text leaves the method open. Otherwise avatars are searched by
        // pattern and other kinds by text.
        if (region->isManual && region->text)
            setSampling(ChatReviewSampling::chooseMethod(region->id));
        else
            findMatches(*region, region->kind == ChatIdentity::avatar);
        return;
    case ChatReviewSampling::Kind::chooseMethod: return;
    }
}

void ChatReview::remove(const QUuid& id) {
    if (busy_ || !sampling_.isIdle()) return;
    // Only confirmed regions can be removed; a suggestion is left alone.
    if (std::ranges::none_of(regions_, [&](const ChatRegion& r) { return r.id == id && r.selected; })) return;
    std::erase_if(regions_, [&](const ChatRegion& r) { return r.id == id; });
    notify(Field::regions);
    setHasManualEdits();
    setMatchCount(std::nullopt);
}

void ChatReview::add(const QRectF& rect) {
    const std::optional<QRectF> box = RectMath::intersection(RectMath::integral(rect), scope_);
    // A box that misses the scope, or is under 3 wide or high after clipping, is ignored before
    // anything is marked as edited.
    if (busy_ || !sampling_.isIdle() || !box || box->width() < 3 || box->height() < 3) return;
    setHasManualEdits();
    const auto line = std::ranges::find_if(
        lines_, [&](const DetectedTextLine& l) { return RectMath::contains(*box, l.rect.center()); });
    const bool overText = line != lines_.end();
    const double ratio = box->width() / box->height();
    // A box counts as a name only if it covers the centre of a text line and is clearly not
    // square: 120 × 30 gives 4 and a name, 50 × 50 gives 1 and an avatar. Without text it is an
    // avatar whatever its shape.
    const ChatIdentity kind = overText && (ratio < 0.82 || ratio > 1.22) ? ChatIdentity::name : ChatIdentity::avatar;
    const ChatRegion region{
        QUuid::createUuid(), kind, *box, overText ? std::optional(line->text) : std::nullopt, true, true, false};
    // Switches the kind on, or the new box would be filtered out at once.
    setCategoryEnabled(kind, true);
    const auto repeated =
        std::ranges::find_if(regions_, [&](const ChatRegion& r) { return ChatRegions::repeats(r.rect, *box); });
    // A box drawn over an existing region takes its place, with a new id, so the list does not
    // hold both.
    if (repeated != regions_.end())
        *repeated = region;
    else
        regions_.push_back(region);
    notify(Field::regions);
    setMatchCount(std::nullopt);
}

Qt::CursorShape ChatReview::cursor(QPointF point, bool drawing) const {
    // regionAt() finds nothing while busy, so the hand appears only where a click can act.
    if (!drawing && regionAt(point)) return Qt::PointingHandCursor;
    if (busy_) return Qt::ArrowCursor;
    if (sampling_.isIdle() && RectMath::contains(scope_, point)) return Qt::CrossCursor;
    return Qt::ArrowCursor;
}
