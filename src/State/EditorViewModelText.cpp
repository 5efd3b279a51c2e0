// Text recognition, text-region detection and text redaction of EditorViewModel.
#include "Engine/TextRedactionEngine.h"
#include "Models/L10n.h"
#include "Platform/Clipboard.h"
#include "Platform/TextRecognizer.h"
#include "State/EditorViewModel.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Any mode other than erase gets the blur wording.
QString verbFor(BlurEraseMode mode) {
    return L10n::text(mode == BlurEraseMode::erase ? QStringLiteral("擦除") : QStringLiteral("模糊"));
}

// Runs the work off the interface thread and hands its result to `done` on this object's thread;
// nothing arrives once the object is gone.
template <typename Work, typename Done>
void runInBackground(QObject* context, Work work, Done done) {
    using Result = std::invoke_result_t<Work>;
    // Owned by the context object, so it is destroyed along with it and its finished signal can no
    // longer arrive.
    auto* watcher = new QFutureWatcher<Result>(context);
    // Connected before setFuture so that work finishing at once cannot be missed. The watcher is
    // released with deleteLater because its own signal is still being delivered.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace

// MARK: - Recognition

void EditorViewModel::cancelOCR() {
    if (!m_ocrStop) return;
    // The worker sees the request through its token, and the completion handler checks the same
    // state, so a late result is dropped. Emptying the slot lets a new recognition start without
    // waiting for the old one.
    m_ocrStop->request_stop();
    m_ocrStop.reset();
    notify(Field::ocrTask);
}

// Returns the whole image without a selection, the part under the selection otherwise, and nothing
// when the two do not overlap.
std::optional<QImage> EditorViewModel::baseImageForOCR() const {
    if (!m_document) return std::nullopt;
    const std::optional<QRect> selection = selectionPixels();
    if (!selection) return m_document->currentImage;
    const QRectF imageRect = currentCanvasLayout().imageRect;
    const QRectF overlap = QRectF(*selection).intersected(imageRect);
    if (overlap.isEmpty()) return std::nullopt;
    // The selection is in canvas coordinates, where the image may be offset. With the image at
    // (40, 40), a 50 by 50 selection at (30, 30) overlaps it by 40 by 40 and becomes (0, 0, 40,
    // 40) in the image. Rounding goes outward, so partly covered pixels are included.
    const QRect inImage = overlap.translated(-imageRect.topLeft()).toAlignedRect();
    return m_document->currentImage.copy(inImage);
}

void EditorViewModel::performOCR() {
    // One recognition runs at a time; further calls are ignored until it finishes or is cancelled.
    if (m_ocrStop) return;
    const std::optional<QImage> image = m_document ? baseImageForOCR() : std::nullopt;
    if (!image) {
        showToast(L10n::text(QStringLiteral("选区内没有底图文字")));
        return;
    }
    // The image key and the selection are remembered so that the handler can tell whether the
    // result still fits what is on screen.
    const qint64 imageKey = m_document->currentImage.cacheKey();
    const std::optional<QRectF> selection = m_imageSelection;
    const std::stop_source stop;
    m_ocrStop = stop;
    notify(Field::ocrTask);
    TextRecognizer* recognizer = &m_recognizer;
    runInBackground(
        this, [recognizer, image = *image, token = stop.get_token()] { return recognizer->recognize(image, token); },
        [this, stop, imageKey, selection](const std::expected<RecognizedText, TextRecognitionError>& result) {
            if (stop.stop_requested()) return;
            if (result) {
                // Text from an image or selection that has since changed is dropped without a
                // message. Errors are reported either way.
                const bool stillSame = m_document && m_document->currentImage.cacheKey() == imageKey &&
                                       ExactEquality::same(selection, m_imageSelection);
                if (stillSame && !result->text.isEmpty()) {
                    copyRecognizedText(result->text);
                } else if (stillSame) {
                    showToast(L10n::text(QStringLiteral("未识别到底图文字")));
                }
            } else {
                showToast(L10n::text(QStringLiteral("OCR 识别失败：%1$@"), result.error().message));
            }
            // Copies of a stop source compare equal when they share state, so this frees the slot
            // only if it still belongs to this run.
            if (m_ocrStop && *m_ocrStop == stop) {
                m_ocrStop.reset();
                notify(Field::ocrTask);
            }
        });
}

void EditorViewModel::copyRecognizedText(const QString& text) {
    if (writeText(text)) showToast(L10n::text(QStringLiteral("已复制文字")));
}

// MARK: - Detection

void EditorViewModel::cancelTextDetection() {
    // Also forgets the actions waiting for the result. The detecting flag and image key are left
    // as they are, for the caller to reset.
    if (m_textDetectionStop) m_textDetectionStop->request_stop();
    m_textDetectionStop.reset();
    m_afterDetection.clear();
}

void EditorViewModel::invalidateTextDetectionIfBaseImageChanged() {
    const std::optional<qint64> current =
        m_document ? std::optional<qint64>(m_document->currentImage.cacheKey()) : std::nullopt;
    // With no document and no remembered key both sides are empty, so nothing is reset.
    if (m_textDetectionImageKey == current) return;
    cancelTextDetection();
    m_textDetectionImageKey.reset();
    setDetectedTextLayout({});
    setIsDetectingTextRegions(false);
}

// Starts detection at most once per image and returns before it finishes; the layout stays empty
// until then.
void EditorViewModel::ensureTextRegionsDetectedIfNeeded() {
    if (!m_document) {
        invalidateTextDetectionIfBaseImageChanged();
        return;
    }
    const QImage image = m_document->currentImage;
    const qint64 imageKey = image.cacheKey();
    if (m_textDetectionImageKey == imageKey) {
        // A finished or running detection for this image is reused. A raised flag without a stop
        // source means the run was cancelled, so it is started again.
        if (!m_isDetectingTextRegions || m_textDetectionStop) return;
    } else {
        cancelTextDetection();
    }
    m_textDetectionImageKey = imageKey;
    setIsDetectingTextRegions(true);
    setDetectedTextLayout({});
    const std::stop_source stop;
    m_textDetectionStop = stop;
    TextRecognizer* recognizer = &m_recognizer;
    runInBackground(
        this,
        [recognizer, image, token = stop.get_token()] {
            return TextRedactionEngine::detectTextRegions(*recognizer, image, token);
        },
        [this, stop, imageKey](const DetectedTextLayout& layout) {
            if (stop.stop_requested()) return;
            if (!m_document || m_document->currentImage.cacheKey() != imageKey) return;
            // Layout and flag are updated before the waiting actions run, because those read the
            // layout.
            setDetectedTextLayout(layout);
            setIsDetectingTextRegions(false);
            m_textDetectionStop.reset();
            bumpRenderVersion();
            // The list is moved out first, so an action that queues another or cancels detection
            // does not alter the vector being walked.
            const auto waiting = std::exchange(m_afterDetection, {});
            for (const auto& then : waiting) then();
        });
}

// MARK: - Redaction

int EditorViewModel::redactText(const QRectF& rect, bool preferWholeLine) {
    // Works on the regions detected so far and does not start a detection. Returns the number of
    // regions added, which is 0 without a message when all matches were already covered.
    const std::vector<QRectF> rects = m_detectedTextLayout.matchingRects(rect, preferWholeLine);
    const QString verb = verbFor(m_blurEraseMode);
    if (rects.empty()) {
        showToast(L10n::text(m_isDetectingTextRegions ? QStringLiteral("正在识别文字，请稍候再试")
                                                       : QStringLiteral("选区内未检测到文字")));
        return 0;
    }
    const int added = addBlurEraseRegions(rects, std::nullopt, L10n::text(QStringLiteral("%1$@选区内文字"), verb), false);
    if (added > 0) showToast(L10n::text(QStringLiteral("已%1$@选区内 %2$@ 处文字"), verb, QString::number(added)));
    return added;
}

void EditorViewModel::redactAllDetectedText(std::optional<BlurEraseMode> modeOverride) {
    if (!m_document) return;
    // Mode and wording are fixed now, so changing the blur mode while detection runs does not
    // affect this request.
    const BlurEraseMode mode = modeOverride.value_or(m_blurEraseMode);
    const QString verb = verbFor(mode);
    const qint64 imageKey = m_document->currentImage.cacheKey();
    if (m_textDetectionImageKey == imageKey && !m_isDetectingTextRegions) {
        applyRedactAllLines(mode, verb);
        return;
    }
    ensureTextRegionsDetectedIfNeeded();
    // No stop source means no detection is running, so nothing would ever call a queued action.
    if (!m_textDetectionStop) return;
    m_afterDetection.push_back([this, imageKey, mode, verb] {
        // The image is checked again when the action runs, as the request applies only to the
        // image it was made for.
        if (m_document && m_document->currentImage.cacheKey() == imageKey) applyRedactAllLines(mode, verb);
    });
}

void EditorViewModel::applyRedactAllLines(BlurEraseMode mode, const QString& verb) {
    const std::vector<QRectF> rects = m_detectedTextLayout.allRects(true);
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

int EditorViewModel::addBlurEraseRegions(const std::vector<QRectF>& rects, std::optional<BlurEraseMode> modeOverride,
                                         const QString& label, bool selectAfter) {
    if (!m_document) return 0;
    const BlurEraseMode mode = modeOverride.value_or(m_blurEraseMode);
    std::vector<QRectF> covered;
    // Only regions of the same mode count as cover, so a blurred area can still be erased and the
    // reverse.
    for (const AnnotationItem& item : m_document->annotations) {
        if (const auto* region = std::get_if<AnnotationKinds::BlurErase>(&item.kind); region && region->mode == mode) {
            covered.push_back(region->rect.normalized());
        }
    }
    std::vector<QRectF> accepted;
    for (const QRectF& input : rects) {
        const QRectF rect = input.normalized();
        // Skips regions with a side under 2; written in negated form so that NaN sizes are skipped
        // too.
        if (!(rect.width() >= 2 && rect.height() >= 2)) continue;
        const double area = rect.width() * rect.height();
        const bool alreadyCovered = std::ranges::any_of(covered, [&](const QRectF& c) {
            const QRectF overlap = c.intersected(rect);
            // A single existing region must cover 90 percent. For a 100 by 20 rectangle that is
            // 1800 of 2000; two regions covering half each do not add up.
            return overlap.width() * overlap.height() >= 0.9 * area;
        });
        if (!alreadyCovered) accepted.push_back(rect);
    }
    if (accepted.empty()) return 0;
    // One snapshot covers all the regions, so a single undo removes them together.
    m_document->pushUndoSnapshot(label);
    QSet<QUuid> added;
    for (const QRectF& rect : accepted) {
        const AnnotationItem item{QUuid::createUuid(), AnnotationKinds::BlurErase{rect, mode, m_blurEraseStrength},
                                  std::nullopt};
        m_document->annotations.push_back(item);
        added.insert(item.id);
    }
    documentChanged();
    if (selectAfter) setSelectedAnnotationIDs(added);
    setGeometryCacheDirty();
    refreshBackdropAndPixelEffects();
    return int(accepted.size());
}
