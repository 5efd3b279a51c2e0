// Text recognition, text-region detection and text redaction of EditorViewModel.
#include "Engine/Editor/TextRedactionEngine.h"
#include "Models/L10n.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "State/BackgroundWork.h"
#include "State/Editor/EditorViewModel.h"

namespace {

// The word comes back already localized, so callers insert it as an argument into undo labels and
// toasts.
QString verbFor(BlurEraseMode mode) {
    return L10n::text(mode == BlurEraseMode::erase ? QStringLiteral("擦除") : QStringLiteral("模糊"));
}

}  // namespace

// MARK: - Recognition

void EditorViewModel::cancelOCR() {
    if (!ocrStop_) return;
    ocrStop_->request_stop();
    ocrStop_.reset();
    notify(Field::ocrTask);
}

// Returns the whole image when there is no usable selection, and nullopt when the selection misses
// the image, for instance when it covers backdrop alone.
std::optional<QImage> EditorViewModel::baseImageForOCR() const {
    if (!document_) return std::nullopt;
    const std::optional<QRect> selection = selectionPixels();
    if (!selection) return document_->currentImage;
    const QRectF imageRect = currentCanvasLayout().imageRect;
    const QRectF overlap = QRectF(*selection).intersected(imageRect);
    if (overlap.isEmpty()) return std::nullopt;
    // The selection is in canvas pixels, while the copy needs image pixels. With the image at (40,
    // 40) sized 200 × 100, a selection at (30, 50) sized 60 × 20 overlaps at (40, 50) sized 50 ×
    // 20 and becomes (0, 10) sized 50 × 20. toAlignedRect rounds outward, so partly covered pixels
    // are included.
    const QRect inImage = overlap.translated(-imageRect.topLeft()).toAlignedRect();
    return document_->currentImage.copy(inImage);
}

void EditorViewModel::performOCR() {
    // One run at a time: a call made during a run is ignored, not queued.
    if (ocrStop_) return;
    const std::optional<QImage> image = document_ ? baseImageForOCR() : std::nullopt;
    if (!image) {
        showToast(L10n::text(QStringLiteral("选区内没有底图文字")));
        return;
    }
    // The image key and selection are remembered so the completion can tell whether the text still
    // belongs to what is selected now.
    const qint64 imageKey = document_->currentImage.cacheKey();
    const std::optional<QRectF> selection = imageSelection_;
    const std::stop_source stop;
    ocrStop_ = stop;
    notify(Field::ocrTask);
    TextRecognizer* recognizer = &recognizer_;
    // The worker gets the recognizer pointer, an image copy and a stop token, so it reads no view
    // model fields from the background.
    BackgroundWork::run(
        this, [recognizer, image = *image, token = stop.get_token()] { return recognizer->recognize(image, token); },
        [this, stop, imageKey, selection](const std::expected<RecognizedText, TextRecognitionError>& result) {
        if (stop.stop_requested()) return;
        if (result) {
            // Text from another image or selection is dropped without a toast and never reaches
            // the clipboard.
            const bool stillSame = document_ && document_->currentImage.cacheKey() == imageKey &&
                                   ExactEquality::same(selection, imageSelection_);
            if (stillSame && !result->text.isEmpty()) {
                copyRecognizedText(result->text);
            } else if (stillSame) {
                showToast(L10n::text(QStringLiteral("未识别到底图文字")));
            }
        } else {
            showToast(L10n::text(QStringLiteral("OCR 识别失败：%1$@"), result.error().message));
        }
        // Stop sources compare equal when they share one stop state, so a run clears the field
        // only while it still holds that run's source.
        if (ocrStop_ && *ocrStop_ == stop) {
            ocrStop_.reset();
            notify(Field::ocrTask);
        }
        });
}

void EditorViewModel::copyRecognizedText(const QString& text) {
    if (writeText(text)) showToast(L10n::text(QStringLiteral("已复制文字")));
}

// MARK: - Detection

void EditorViewModel::cancelTextDetection() {
    if (textDetectionStop_) textDetectionStop_->request_stop();
    textDetectionStop_.reset();
    afterDetection_.clear();
}

void EditorViewModel::invalidateTextDetectionIfBaseImageChanged() {
    const std::optional<qint64> current =
        document_ ? std::optional<qint64>(document_->currentImage.cacheKey()) : std::nullopt;
    // Two empty optionals compare equal, so having neither a document nor a key is also a quick
    // return.
    if (textDetectionImageKey_ == current) return;
    cancelTextDetection();
    textDetectionImageKey_.reset();
    setDetectedTextLayout({});
    setIsDetectingTextRegions(false);
}

// Starts detection at most once per image key. Afterwards textDetectionStop_ is set while a run is
// pending, which redactAllDetectedText relies on.
void EditorViewModel::ensureTextRegionsDetectedIfNeeded() {
    if (!document_) {
        invalidateTextDetectionIfBaseImageChanged();
        return;
    }
    const QImage image = document_->currentImage;
    const qint64 imageKey = image.cacheKey();
    if (textDetectionImageKey_ == imageKey) {
        // For the same image, a finished or running detection is enough. A set flag without a stop
        // source means the run was cancelled, so it falls through and starts again.
        if (!isDetectingTextRegions_ || textDetectionStop_) return;
    } else {
        cancelTextDetection();
    }
    // The key is stored before any result exists, so a matching key alone does not mean the layout
    // is ready; the detecting flag must be false as well.
    textDetectionImageKey_ = imageKey;
    setIsDetectingTextRegions(true);
    setDetectedTextLayout({});
    const std::stop_source stop;
    textDetectionStop_ = stop;
    TextRecognizer* recognizer = &recognizer_;
    BackgroundWork::run(
        this,
        [recognizer, image, token = stop.get_token()] {
        return TextRedactionEngine::detectTextRegions(*recognizer, image, token);
        },
        [this, stop, imageKey](const DetectedTextLayout& layout) {
        if (stop.stop_requested()) return;
        // Regions found in a different image would have the wrong coordinates for this one.
        if (!document_ || document_->currentImage.cacheKey() != imageKey) return;
        setDetectedTextLayout(layout);
        setIsDetectingTextRegions(false);
        textDetectionStop_.reset();
        bumpRenderVersion();
        // The layout and flags are settled first because the follow-ups read them. Taking the list
        // out before the loop means a follow-up that queues another cannot change the vector being
        // iterated.
        const auto waiting = std::exchange(afterDetection_, {});
        for (const auto& then : waiting) then();
    });
}

// MARK: - Redaction

int EditorViewModel::redactText(const QRectF& rect, bool preferWholeLine) {
    const std::vector<QRectF> rects = detectedTextLayout_.matchingRects(rect, preferWholeLine);
    const QString verb = verbFor(blurEraseSettings_.mode);
    if (rects.empty()) {
        showToast(L10n::text(isDetectingTextRegions_ ? QStringLiteral("正在识别文字，请稍候再试")
                                                     : QStringLiteral("选区内未检测到文字")));
        return 0;
    }
    const int added =
        addBlurEraseRegions(rects, std::nullopt, L10n::text(QStringLiteral("%1$@选区内文字"), verb), false);
    if (added > 0) showToast(L10n::text(QStringLiteral("已%1$@选区内 %2$@ 处文字"), verb, QString::number(added)));
    return added;
}

void EditorViewModel::redactAllDetectedText(std::optional<BlurEraseMode> modeOverride) {
    if (!document_) return;
    // Mode and verb are fixed at the time of the request, so changing the settings while detection
    // runs does not alter what gets applied.
    const BlurEraseMode mode = modeOverride.value_or(blurEraseSettings_.mode);
    const QString verb = verbFor(mode);
    const qint64 imageKey = document_->currentImage.cacheKey();
    if (textDetectionImageKey_ == imageKey && !isDetectingTextRegions_) {
        applyRedactAllLines(mode, verb);
        return;
    }
    ensureTextRegionsDetectedIfNeeded();
    // Without a pending run nothing would ever call the follow-up, so it is not queued.
    if (!textDetectionStop_) return;
    afterDetection_.push_back([this, imageKey, mode, verb] {
        // Checked again on delivery, since the document may have been replaced while waiting.
        if (document_ && document_->currentImage.cacheKey() == imageKey) applyRedactAllLines(mode, verb);
    });
}

void EditorViewModel::applyRedactAllLines(BlurEraseMode mode, const QString& verb) {
    const std::vector<QRectF> rects = detectedTextLayout_.allRects(true);
    if (rects.empty()) {
        showToast(L10n::text(QStringLiteral("当前图片未检测到文字")));
        return;
    }
    const int added = addBlurEraseRegions(rects, mode, L10n::text(QStringLiteral("一键%1$@全部文字"), verb), false);
    if (added > 0) {
        showToast(L10n::text(QStringLiteral("已%1$@全部 %2$@ 行文字（⌘Z 可一步撤销）"), verb, QString::number(added)));
    } else {
        showToast(L10n::text(QStringLiteral("全部文字已处于%1$@状态"), verb));
    }
}

// Adds the rects as one undo step and returns the number added. Shared by redactText and
// applyRedactAllLines, so repeating either does not stack regions of the same mode over the same
// text.
int EditorViewModel::addBlurEraseRegions(const std::vector<QRectF>& rects, std::optional<BlurEraseMode> modeOverride,
                                         const QString& label, bool selectAfter) {
    if (!document_) return 0;
    const BlurEraseMode mode = modeOverride.value_or(blurEraseSettings_.mode);
    std::vector<QRectF> covered;
    for (const AnnotationItem& item : document_->annotations) {
        // Regions of the other mode do not count as cover, so blurred text can still be erased and
        // the reverse.
        if (const auto* region = std::get_if<AnnotationKinds::BlurErase>(&item.kind); region && region->mode == mode) {
            covered.push_back(region->rect.normalized());
        }
    }
    std::vector<QRectF> accepted;
    for (const QRectF& input : rects) {
        const QRectF rect = input.normalized();
        // Written as a negated test so that NaN sizes are rejected along with sides under 2.
        if (!(rect.width() >= 2 && rect.height() >= 2)) continue;
        const double area = rect.width() * rect.height();
        const bool alreadyCovered = std::ranges::any_of(covered, [&](const QRectF& c) {
            const QRectF overlap = c.intersected(rect);
            // One existing region must cover 90% by itself; partial covers are not summed. For a
            // 100 × 20 rect, an overlap of 100 × 19 gives 1900 against 1800 and skips it, while
            // 100 × 17 gives 1700 and adds it.
            return overlap.width() * overlap.height() >= 0.9 * area;
        });
        if (!alreadyCovered) accepted.push_back(rect);
    }
    if (accepted.empty()) return 0;
    // Taken after filtering and before the first insertion, so a call that adds nothing leaves the
    // history untouched and one undo removes the whole batch.
    document_->pushUndoSnapshot(label);
    QSet<QUuid> added;
    for (const QRectF& rect : accepted) {
        const AnnotationItem item{QUuid::createUuid(),
                                  AnnotationKinds::BlurErase{rect, mode, blurEraseSettings_.strength}, std::nullopt};
        document_->annotations.push_back(item);
        added.insert(item.id);
    }
    documentChanged();
    if (selectAfter) setSelectedAnnotationIDs(added);
    // The flattened geometry image includes annotations, so it is now stale. It is only marked
    // here, while the pixel effects are rendered again at once.
    setGeometryCacheDirty();
    refreshBackdropAndPixelEffects();
    return int(accepted.size());
}
