// Export rendering, copy, overwrite-save and the hover readouts of EditorViewModel.
#include "Engine/ImageExportEngine.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/OutputThreadRecord.h"
#include "Models/ByteCountText.h"
#include "Models/ExportFormat.h"
#include "Models/L10n.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Images/SourceFrameCount.h"
#include "State/BackgroundWork.h"
#include "State/Editor/EditorFileOptions.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// Draws the finished picture for export, copy and overwrite save, and keeps the hover readouts up
// to date. Output starts as an OutputSource copied from the document, which drawOutput renders
// without touching the editor; outputRender wraps that for a later run, while renderExportImage
// draws at once. For hovering, updateHover picks a pixel buffer, maps the pointer into it and
// stores the colour, loupe patch and ruler preview in the shared hover state. Copying a colour and
// committing a ruler read that state, so they act on what was last shown.
std::optional<ExportFormat> formatOfURL(const QUrl& url) {
    return ExportFormats::fromFileExtension(QFileInfo(url.toLocalFile()).suffix());
}

}  // namespace

namespace {

// What the editor's output is drawn from, copied on the interface thread.
struct OutputSource {
    // QImage shares its pixels until one side writes, so this copy is cheap and later edits of the
    // document do not show through.
    QImage image;
    std::vector<AnnotationItem> annotations;
    BackdropConfig backdrop;
    double spotlightDimOpacity = 0;
    // In pixels of the finished canvas, backdrop included; empty means the whole canvas is wanted.
    std::optional<QRect> selection;
};

// Works in three steps: image with backdrop and pixel effects, annotations on top, then the cut to
// the selection. It reads nothing but its argument, so it can run away from the interface thread.
std::optional<QImage> drawOutput(const OutputSource& source) {
    OutputThreadRecord::note();
    std::optional<QImage> result =
        AnnotationCompositor::renderBackdropAndPixelEffects(source.image, source.annotations, source.backdrop);
    // Without annotations the first render is already final, and the second canvas is not needed.
    if (result && !source.annotations.empty() && result->width() > 0 && result->height() > 0) {
        const auto layout = AnnotationCompositor::canvasLayout(source.image.size(), source.backdrop);
        if (const std::optional<QImage> bitmap = ImageIOHelper::makeImage(result->width(), result->height())) {
            QImage canvas = *bitmap;
            {
                // The inner block ends the painter before the canvas is copied into result,
                // because an image should not be shared while it is being painted on.
                QPainter painter(&canvas);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                // Source mode copies the picture with its alpha instead of blending it with what
                // the new bitmap holds; the annotations then need SourceOver to blend normally.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(0, 0, *result);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                // Drawing goes to the canvas while result still holds the picture without
                // annotations, which is passed along as the drawing's source image.
                AnnotationCompositor::drawAnnotations(painter, source.annotations, layout, *result,
                                                      source.spotlightDimOpacity);
            }
            result = canvas;
        }
    }
    // The cut comes last because the backdrop and annotations are laid out in full canvas
    // coordinates.
    if (result && source.selection) result = result->copy(*source.selection);
    return result;
}

}  // namespace

// Copies what the render needs now and returns a function that draws it later, so edits made in
// between do not reach the output. Passing true for fullCanvas ignores the selection.
std::optional<OutputRender> EditorViewModel::outputRender(bool fullCanvas) {
    if (!allowChatReviewOutput() || !document_) return std::nullopt;
    const ImageDocument& document = *document_;
    OutputSource source{document.currentImage, document.annotations, document.backdrop, document.spotlightDimOpacity,
                        fullCanvas ? std::nullopt : selectionPixels()};
    // The source is moved into the function, which then owns its data and needs neither the
    // document nor this object.
    return OutputRender{document.displayName(),
                        [source = std::move(source)](const RenderProgress&) -> OutputRender::Result {
                            std::optional<QImage> image = drawOutput(source);
                            if (!image || image->isNull()) return std::unexpected(QString());
                            return std::move(*image);
                        }};
}

// Draws immediately on the calling thread, unlike outputRender. The overwrite save depends on
// that, since it needs the image before it starts its background work.
std::optional<QImage> EditorViewModel::renderExportImage(bool fullCanvas) {
    if (!allowChatReviewOutput() || !document_) return std::nullopt;
    const ImageDocument& document = *document_;
    return drawOutput({document.currentImage, document.annotations, document.backdrop, document.spotlightDimOpacity,
                       fullCanvas ? std::nullopt : selectionPixels()});
}

// Predicts the size of the output without rendering it: the selection's size if there is one,
// otherwise the canvas with its backdrop, rounded to whole pixels.
QSize EditorViewModel::exportDimensions() const {
    if (!document_) return {0, 0};
    if (const std::optional<QRect> selection = selectionPixels()) return selection->size();
    const QSizeF size =
        AnnotationCompositor::canvasLayout(document_->currentImage.size(), document_->backdrop).canvasSize;
    return {int(std::round(size.width())), int(std::round(size.height()))};
}

void EditorViewModel::copyToClipboard() {
    const std::optional<OutputRender> render = outputRender(false);
    if (!render) return;
    outputJob_.start(*render, [this](const OutputRender::Result& image, const QString&) {
        // Success is claimed only when the clipboard took the image.
        if (!image || image->isNull() || !clipboard_.setImage(*image)) return;
        showToast(L10n::text(QStringLiteral("已复制成图到剪贴板 (%1$@ × %2$@)"), QString::number(image->width()),
                             QString::number(image->height())));
    });
}

bool EditorViewModel::canSaveOverwriteOriginal() const {
    // The file's extension also has to map to an export format, because the save writes back in
    // that same format.
    return document_ && document_->sourceURL && formatOfURL(*document_->sourceURL);
}

// Returns false when overwriting is not possible and the caller should take another route. True
// means the request was dealt with here, which includes a refused output and a failed render.
bool EditorViewModel::saveOverwriteOriginal() {
    if (!allowChatReviewOutput()) return true;
    if (!canSaveOverwriteOriginal()) return false;
    const QString path = document_->sourceURL->toLocalFile();
    // One frame written over an animation or a page set would silently lose the rest: export instead.
    if (SourceFrameCount::count(path) > 1) return false;
    const ExportFormat format = *formatOfURL(*document_->sourceURL);
    // Differences up to 0.001 of a side are treated as an untouched rectangle, so x = 0.0005
    // counts as no crop. A circular crop is pending even at full size, since it changes the
    // corners.
    const bool cropPending = cropSettings_.circular || cropSettings_.rect.x() > 0.001 ||
                             cropSettings_.rect.y() > 0.001 || cropSettings_.rect.width() < 0.999 ||
                             cropSettings_.rect.height() < 0.999;
    // A crop still being drafted is applied first so that the file matches it. It has to precede
    // the render, which reads the document's current image, and it changes the open document as
    // any crop does.
    if (currentTool_ == ActiveEditorTool::geometry(EditorTool::crop) && cropPending) applyCrop();
    // The full canvas is requested so that a selection does not replace the whole file with a part
    // of it.
    const std::optional<QImage> image = renderExportImage(true);
    if (!image) {
        showToast(L10n::text(QStringLiteral("渲染输出图像失败")));
        return true;
    }
    const ExportOptions options = editorFileOptions(format);
    // Encoding a large picture takes seconds: neither it nor the write holds up the interface.
    ++overwriteSaves_;
    BackgroundWork::run(
        this,
        [image = *image, options, path]() -> std::expected<qint64, ImageIOError> {
            // The worker uses its own copies of the image, options and path, so editing can go on
            // during the save. The write starts after encoding has succeeded, which keeps the
            // original file intact when encoding fails.
            const auto encoded = ImageExportEngine::encode(image, options);
            if (!encoded) return std::unexpected(encoded.error());
            if (const auto written = ImageIOHelper::writeFileAtomically(path, encoded->data); !written) {
                return std::unexpected(written.error());
            }
            return encoded->data.size();
        },
        [this, path](const std::expected<qint64, ImageIOError>& saved) {
        // Balances the increment made before the work started, ahead of the branch so that failed
        // saves are counted off too.
        --overwriteSaves_;
        if (!saved) {
            showToast(L10n::text(QStringLiteral("覆盖保存失败：%1$@"), saved.error().localizedDescription()));
            return;
        }
        showToast(L10n::text(QStringLiteral("已覆盖保存 %1$@ (%2$@)"), QFileInfo(path).fileName(),
                             ByteCountText::fileSize(*saved)));
        });
    // The save has been started but not finished here; its outcome arrives later as a toast.
    return true;
}

// MARK: - Hover readouts

const std::optional<CachedPixelBuffer>& EditorViewModel::hoverBuffer() const {
    // Annotation tools read the canvas buffer when it exists; other tools, or a missing canvas
    // buffer, fall back to the base image.
    if (currentTool_.annotationTool() && cachedCanvasPixelBuffer_) return cachedCanvasPixelBuffer_;
    return cachedBasePixelBuffer_;
}

std::optional<SmartRulerMeasurement> EditorViewModel::smartRulerAt(QPointF canvasPoint) const {
    if (!cachedBasePixelBuffer_) return std::nullopt;
    // Edges are searched in the base image, so the image's offset on the canvas is taken off. With
    // the image at (40, 40), canvas point (60, 50) becomes (20, 10).
    const QPointF p = canvasPoint - currentCanvasLayout().imageRect.topLeft();
    // The far edges are excluded, since the last valid index is one less than the size. The
    // negated form also turns away NaN coordinates.
    if (!(p.x() >= 0 && p.y() >= 0 && p.x() < cachedBasePixelBuffer_->width() &&
          p.y() < cachedBasePixelBuffer_->height())) {
        return std::nullopt;
    }
    return cachedBasePixelBuffer_->detectSmartRulerEdges(p, rulerSettings_.sensitivity);
}

GeometryPreview::Metrics EditorViewModel::geometryPreviewMetrics(QSizeF baseSize) const {
    GeometryPreview::Pending pending;
    const std::optional<EditorTool> tool = currentTool_.geometryTool();
    // While the original is being compared, or with any other tool, pending keeps its default
    // value and no turn is described.
    if (!isComparingOriginal_ && tool == EditorTool::rotate) {
        pending = {GeometryPreview::Pending::Tool::rotate, rotateSettings_.angle, rotateSettings_.keepOriginalSize,
                   false, rotateSettings_.background};
    } else if (!isComparingOriginal_ && tool == EditorTool::straighten) {
        pending = {GeometryPreview::Pending::Tool::straighten, straightenSettings_.angle, false,
                   straightenSettings_.autoCrop, straightenSettings_.background};
    }
    return GeometryPreview::metrics(baseSize, pending);
}

QPointF EditorViewModel::samplingPoint(QPointF canvasPoint) const {
    // Without a geometry tool the pointer's canvas coordinates are used unchanged.
    if (!currentTool_.geometryTool()) return canvasPoint;
    // The rotate and straighten previews report points of the turned canvas; the buffer holds
    // the unturned image.
    const QSizeF imageSize = displayedImage().size();
    return GeometryPreview::imagePoint(canvasPoint, geometryPreviewMetrics(imageSize), imageSize);
}

void EditorViewModel::updateHover(std::optional<QPointF> canvasPoint, std::optional<QPointF> viewPoint) {
    HoverReadoutState& hover = *hoverState_;
    // No point means the pointer has left, so the stored readouts are cleared and cannot be copied
    // or committed afterwards.
    if (!canvasPoint) {
        hover.clearHover();
        return;
    }
    hover.setHoveredCanvasPoint(canvasPoint);
    hover.setHoveredViewPoint(viewPoint);
    const std::optional<CachedPixelBuffer>& buffer = hoverBuffer();
    const QPointF sampled = samplingPoint(*canvasPoint);
    hover.setHoveredSample(buffer ? buffer->sample(sampled) : std::nullopt);
    // The patch is built just while the loupe key is held, which saves that work on ordinary
    // pointer moves.
    if (hover.isOptionPressed()) {
        hover.setHoveredLoupePatch(buffer ? buffer->patchImage(sampled, 5) : std::nullopt);
    } else {
        hover.setHoveredLoupePatch(std::nullopt);
    }
    const bool smart = currentTool_ == ActiveEditorTool::annotation(AnnotationTool::ruler) &&
                       RulerSubModes::isSmartEdge(rulerSettings_.subMode);
    // Gets the raw canvas point rather than the sampled one, because smartRulerAt takes off the
    // image offset itself.
    hover.setSmartRulerPreview(smart ? smartRulerAt(*canvasPoint) : std::nullopt);
}

void EditorViewModel::refreshLoupeIfHovering() {
    HoverReadoutState& hover = *hoverState_;
    // Rebuilds the patch from the stored point, so the loupe can appear or vanish without the
    // pointer moving.
    if (hover.isOptionPressed() && hover.hoveredCanvasPoint()) {
        const std::optional<CachedPixelBuffer>& buffer = hoverBuffer();
        hover.setHoveredLoupePatch(buffer ? buffer->patchImage(samplingPoint(*hover.hoveredCanvasPoint()), 5)
                                          : std::nullopt);
    } else {
        hover.setHoveredLoupePatch(std::nullopt);
    }
}

void EditorViewModel::refreshSmartRulerPreviewIfHovering() {
    HoverReadoutState& hover = *hoverState_;
    const bool smart = currentTool_ == ActiveEditorTool::annotation(AnnotationTool::ruler) &&
                       RulerSubModes::isSmartEdge(rulerSettings_.subMode);
    // Repeats the measurement at the stored point, which lets a changed sensitivity or ruler mode
    // show before the next pointer move.
    hover.setSmartRulerPreview(smart && hover.hoveredCanvasPoint() ? smartRulerAt(*hover.hoveredCanvasPoint())
                                                                   : std::nullopt);
}

bool EditorViewModel::writeText(const QString& text) { return clipboard_.setText(text); }

void EditorViewModel::copyHoveredColorToClipboard() {
    // Takes the sample stored by the last hover instead of reading the pixel again, so the copied
    // text matches the displayed colour.
    const std::optional<SampledPixelColor>& sample = hoverState_->hoveredSample();
    if (!sample) {
        showToast(L10n::text(QStringLiteral("请将鼠标移至图片区域后按 Tab 取色")));
        return;
    }
    const QString text = ColorFormats::format(colorFormat_, sample->r, sample->g, sample->b, sample->a);
    // Success is claimed only when the clipboard took the text.
    if (!writeText(text)) return;
    showToast(L10n::text(QStringLiteral("已复制颜色 %1$@"), text));
}

void EditorViewModel::commitSmartRulerPreview() {
    // Taken by value, so the preview being committed stays the same even if a later step refreshes
    // the hover state.
    const std::optional<SmartRulerMeasurement> preview = hoverState_->smartRulerPreview();
    if (!preview || rulerSettings_.subMode == RulerSubMode::manual || !document_) return;
    const bool horizontal = rulerSettings_.subMode == RulerSubMode::smartHorizontal;
    // A span below 2 is too short to be a useful ruler and is dropped before an undo step is
    // taken.
    if ((horizontal ? preview->horizontalSpan() : preview->verticalSpan()) < 2) return;
    // The snapshot comes before the ruler is added, so one undo removes it.
    document_->pushUndoSnapshot(
        L10n::text(horizontal ? QStringLiteral("添加横向智能标尺") : QStringLiteral("添加纵向智能标尺")));
    const AnnotationKinds::Ruler ruler{horizontal ? preview->horizontalStart() : preview->verticalStart(),
                                       horizontal ? preview->horizontalEnd() : preview->verticalEnd(),
                                       rulerSettings_.color, rulerSettings_.scaleFactor};
    const AnnotationItem item{QUuid::createUuid(), ruler, std::nullopt};
    document_->annotations.push_back(item);
    documentChanged();
    // The new ruler is selected after it has joined the list, so the selected id refers to an
    // existing annotation.
    setSelectedAnnotationIDs({item.id});
    setGeometryCacheDirty();
    bumpRenderVersion();
    showToast(L10n::text(horizontal ? QStringLiteral("已固定横向智能标尺") : QStringLiteral("已固定纵向智能标尺")));
}
