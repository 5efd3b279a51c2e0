// The hand-off between the editor and the chat screenshot privacy review.
#include "Models/L10n.h"
#include "Models/RectMath.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"

// Opens, closes and applies the chat review, of which the view model holds one at most. Opening or
// leaving goes through leaveChatReviewIfAllowed(), so manual edits can veto it, while applying
// closes the review without asking. Accepted regions leave as plain rectangles passed to
// addBlurEraseRegions().
void EditorViewModel::closeChatReview() {
    if (!chatReview_) {
        notify(Field::chatReview);
        return;
    }
    ChatReview* review = std::exchange(chatReview_, nullptr);
    review->cancel();
    // Later: the call may come from one of the review's own signals.
    review->deleteLater();
    notify(Field::chatReview);
}

bool EditorViewModel::leaveChatReviewIfAllowed() {
    if (!chatReview_) return true;
    // With manual edits and no confirmDiscardChatEdits callback set, the answer counts as no and
    // the review stays open.
    if (chatReview_->hasManualEdits() && !(confirmDiscardChatEdits && confirmDiscardChatEdits())) return false;
    closeChatReview();
    return true;
}

void EditorViewModel::startChatReview(bool wholeImage) {
    if (!document_) return;
    if (!leaveChatReviewIfAllowed()) return;
    const QImage image = document_->currentImage;
    const QRectF bounds(0, 0, image.width(), image.height());
    QRectF scope = bounds;
    if (!wholeImage && chatSelectionPixels_) {
        // The selection is in canvas pixels, the review in image pixels: with the image at (40,
        // 40), a selection starting at (50, 60) starts at (10, 20).
        const QPointF origin = currentCanvasLayout().imageRect.topLeft();
        // A selection lying wholly in the backdrop gives an empty scope: the review opens unscanned.
        scope = RectMath::intersection(RectMath::integral(chatSelectionPixels_->translated(-origin)), bounds)
                    .value_or(QRectF());
    }
    chatReview_ = new ChatReview(recognizer_, image, scope, blurEraseStrength(), this);
    notify(Field::chatReview);
    chatReview_->scan(false);
}

void EditorViewModel::finishChatReview(bool apply) {
    if (!apply) {
        leaveChatReviewIfAllowed();
        return;
    }
    if (!chatReview_) return;
    // Everything needed is copied out first, because closeChatReview() clears chatReview_.
    const QImage reviewed = chatReview_->image();
    const BlurEraseMode mode = chatReview_->mode();
    std::vector<QRectF> rects;
    for (const ChatRegion& region : chatReview_->enabledRegions()) {
        if (region.selected) rects.push_back(region.rect);
    }
    closeChatReview();
    // The rectangles fit the reviewed image alone, so they are dropped if the document's image has
    // changed since.
    if (document_ && document_->currentImage.cacheKey() == reviewed.cacheKey()) {
        addBlurEraseRegions(rects, mode, L10n::text(QStringLiteral("聊天截图隐私")), false);
    }
}

bool EditorViewModel::allowChatReviewOutput() {
    if (!chatReview_) return true;
    showToast(L10n::text(QStringLiteral("请先应用或返回模糊面板")));
    return false;
}
