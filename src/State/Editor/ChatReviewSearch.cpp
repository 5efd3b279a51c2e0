// The search for identical avatars or names of ChatReview.
#include "Engine/Editor/ChatRedactionEngine.h"
#include "Models/RectMath.h"
#include "State/BackgroundWork.h"
#include "State/Editor/ChatReview.h"

#include <algorithm>

// Needs at least one region of an enabled kind, as the next click has to hit one to pick the seed.
void ChatReview::beginSampling() {
    if (busy_ || enabledRegions().empty()) return;
    setSampling(ChatReviewSampling::picking());
    setMatchCount(std::nullopt);
}

void ChatReview::chooseMethod(bool byPattern) {
    if (sampling_.kind != ChatReviewSampling::Kind::chooseMethod) return;
    // Copied before the sampling is reset, which overwrites sampling_ and its id.
    const QUuid id = sampling_.id;
    setSampling(ChatReviewSampling::idle());
    const std::vector<ChatRegion> enabled = enabledRegions();
    // The region may be gone or its kind switched off by now; then the search simply ends. The
    // seed lies in the local copy, so additions to regions_ cannot invalidate it.
    const auto seed = std::ranges::find_if(enabled, [&](const ChatRegion& r) { return r.id == id; });
    if (seed != enabled.end()) findMatches(*seed, byPattern);
}

void ChatReview::findMatches(const ChatRegion& seed, bool byPattern) {
    setSampling(ChatReviewSampling::idle());
    // A seed without text can only be compared by pattern, whatever was asked for.
    if (byPattern || !seed.text)
        findMatchesByPattern(seed);
    else
        findMatchesByText(seed);
}

void ChatReview::findMatchesByPattern(const ChatRegion& seed) {
    setBusy(true);
    setMatchCount(std::nullopt);
    // Candidates are the avatars of the last scan, plus those in the list that do not repeat one
    // of them, such as boxes drawn by hand.
    std::vector<QRectF> candidates;
    for (const ChatRegion& region : detected_) {
        if (region.kind == ChatIdentity::avatar) candidates.push_back(region.rect);
    }
    for (const ChatRegion& region : regions_) {
        if (region.kind != ChatIdentity::avatar) continue;
        if (std::ranges::none_of(candidates, [&](const QRectF& c) { return ChatRegions::repeats(c, region.rect); })) {
            candidates.push_back(region.rect);
        }
    }
    const std::stop_token stop = startTask();
    // The seed's rectangle is copied into both functions, because the reference may no longer be
    // valid when they run.
    BackgroundWork::run(
        this,
        [image = image_, seedRect = seed.rect, scope = scope_, candidates, stop] {
        return ChatRedactionEngine::similarAvatars(image, seedRect, scope, candidates, stop);
        },
        [this, stop, seedRect = seed.rect](const std::vector<QRectF>& found) {
        if (stop.stop_requested()) return;
        int count = 0;
        bool added = false;
        // Matches are avatars: while avatars are switched off they could be neither seen nor
        // confirmed, so they are neither added nor counted.
        if (categories_.contains(ChatIdentity::avatar)) {
            for (const QRectF& rect : found) {
                if (ChatRegions::repeats(rect, seedRect)) continue;
                // Counts before the list is checked for repeats: if five are found, one being the
                // seed and three already listed, the count is 4 and one region is added.
                ++count;
                added = appendCandidate(
                            {QUuid::createUuid(), ChatIdentity::avatar, rect, std::nullopt, false, false, false}) ||
                        added;
            }
        }
        if (added) notify(Field::regions);
        setMatchCount(count);
        task_.reset();
        setBusy(false);
    });
}

// Compares texts already read by the scan, so it finishes within the call and needs neither a job
// nor the busy state.
void ChatReview::findMatchesByText(const ChatRegion& seed) {
    const QString& text = *seed.text;
    std::vector<ChatRegion> matches;
    for (const ChatRegion& region : detected_) {
        // The text must be equal in full; a region without text never matches.
        if (region.kind != ChatIdentity::avatar && region.text == text) matches.push_back(region);
    }
    // A drawn seed may mark a name the scan did not recognize as one, so the raw text lines are
    // searched too.
    if (seed.isManual) {
        for (const DetectedTextLine& line : lines_) {
            const QRectF& r = line.rect;
            // The line must start within its own height of the seed's left edge: for a height of
            // 20 and a seed at 100, from 80 to 120.
            if (line.text != text || std::abs(r.left() - seed.rect.left()) > r.height()) continue;
            if (std::ranges::any_of(matches,
                                    [&](const ChatRegion& m) { return RectMath::contains(m.rect, r.center()); }))
                continue;
            const bool besideAvatar = std::ranges::any_of(regions_, [&](const ChatRegion& a) {
                // The larger difference is the gap on whichever side the avatar lies. For an
                // avatar from x 10 to 50, 40 high, a line starting at 58 has a gap of 8, within -2
                // and 40, and its centre must be less than 18 from the avatar's top. This keeps
                // equal text elsewhere in the chat from passing as a name.
                const double gap = std::max(r.left() - a.rect.right(), a.rect.left() - r.right());
                return a.kind == ChatIdentity::avatar && gap >= -2 && gap < a.rect.width() &&
                       std::abs(r.center().y() - a.rect.top()) < 0.45 * a.rect.height();
            });
            if (besideAvatar)
                matches.push_back({QUuid::createUuid(), ChatIdentity::name, r, text, false, false, false});
        }
    }
    // Neither the seed itself nor what lies on it, nor a kind that is switched off.
    std::erase_if(matches, [&](const ChatRegion& m) {
        return RectMath::contains(seed.rect, m.rect.center()) || !categories_.contains(m.kind);
    });
    bool added = false;
    // The call comes before the || so that every match is offered, not just the first.
    for (const ChatRegion& match : matches) added = appendCandidate(match) || added;
    if (added) notify(Field::regions);
    // Includes matches that were already in the list and so were not added again.
    setMatchCount(int(matches.size()));
}
