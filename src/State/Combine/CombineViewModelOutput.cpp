// The combine preview, the stage's zoom and the full-size output.
#include "State/Combine/CombineViewModel.h"

#include "Engine/BandEncoder.h"
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/OutputThreadRecord.h"
#include "Models/L10n.h"
#include "State/BackgroundWork.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

// Works from its arguments alone, so refreshPreview() can call it directly on the members and the
// background job on copies. The cache is updated in place: what it holds afterwards matches the
// items that were drawn.
std::optional<QImage> CombineViewModel::renderPreview(const std::vector<CombineItem>& items,
                                                      const CombineSettings& settings, ThumbnailCache& cache,
                                                      ImageMemoryPool& memory) {
    // Thumbnails of pictures no longer in the list go.
    std::erase_if(cache, [&items](const OrientedThumbnail& entry) {
        return std::ranges::find(items, entry.id, &CombineItem::id) == items.end();
    });
    // Comes after the clean-up, so an emptied list also empties the cache.
    if (items.empty()) return std::nullopt;
    const auto oriented = [&cache](const CombineItem& item, bool, QSizeF drawnSize) {
        auto it = std::ranges::find(cache, item.id, &OrientedThumbnail::id);
        // A cached picture counts only while its turns and flips still match the item. On a
        // mismatch the whole entry is replaced, which also drops the scaled copy made from the old
        // orientation.
        if (it == cache.end() || it->turns != item.quarterTurns || it->flipH != item.flipHorizontal ||
            it->flipV != item.flipVertical) {
            OrientedThumbnail entry{item.id,
                                    item.quarterTurns,
                                    item.flipHorizontal,
                                    item.flipVertical,
                                    CombineRenderer::orientedSource(item, true),
                                    {}};
            if (it != cache.end()) {
                *it = std::move(entry);
            } else {
                // The insertion may move the entries, so the iterator is taken from its result;
                // the lines below still use it.
                it = cache.insert(cache.end(), std::move(entry));
            }
        }
        it->scaled = CombineItems::previewPixels(it->image, it->scaled, drawnSize);
        return it->scaled;
    };
    return CombineRenderer::render(items, settings, previewEdge, oriented, &memory);
}

// The layout is recomputed at once and only the drawing is put off. If three changes come in a
// row, the first starts a drawing, the second and third just leave previewPending_ set, and one
// further drawing then shows both.
void CombineViewModel::refreshLayoutNowPreviewSoon() {
    layoutResult_ = CombineRenderer::computeLayout(items_, settings_);
    notify(Field::layoutResult);
    previewPending_ = true;
    // One drawing at a time: the arrivals meanwhile are drawn together once it is done.
    if (!previewRendering_) renderPreviewInBackground();
}

void CombineViewModel::renderPreviewInBackground() {
    // Cleared before the list is copied: a change that comes during the drawing sets it again and
    // is not lost.
    previewPending_ = false;
    previewRendering_ = true;
    // The worker gets copies of the list, settings and cache, so edits made meanwhile do not reach
    // it. The memory pool is captured by pointer and used directly.
    BackgroundWork::run(
        this,
        [items = items_, settings = settings_, cache = thumbnailCache_, memory = previewMemory_]() mutable {
        std::optional<QImage> preview = renderPreview(items, settings, cache, *memory);
        // The cache travels back with the picture, so thumbnails made on the worker are there for
        // the next drawing.
        return std::pair(std::move(preview), std::move(cache));
        },
        [this, generation = previewGeneration_](const std::pair<std::optional<QImage>, ThumbnailCache>& drawn) {
        // Reset even when the result is dropped below; otherwise refreshLayoutNowPreviewSoon()
        // would never start another drawing.
        previewRendering_ = false;
        // A drawing made here since shows a newer list.
        if (generation == previewGeneration_) {
            thumbnailCache_ = drawn.second;
            setPreviewImage(drawn.first);
        }
        // Runs after the cache has been taken over, so the follow-up drawing starts with the
        // thumbnails just made.
        if (previewPending_) renderPreviewInBackground();
    });
}

// Draws before returning, unlike refreshLayoutNowPreviewSoon(). This drawing already covers a
// pending one, so that flag is cleared.
void CombineViewModel::refreshPreview() {
    previewPending_ = false;
    // Outdates a background drawing under way: one started at generation 4 finds 5 on its return,
    // and neither its picture nor its cache is used.
    ++previewGeneration_;
    layoutResult_ = CombineRenderer::computeLayout(items_, settings_);
    notify(Field::layoutResult);
    setPreviewImage(renderPreview(items_, settings_, thumbnailCache_, *previewMemory_));
}

void CombineViewModel::setPreviewImage(std::optional<QImage> preview) {
    // cacheKey() tells whether two images share the same data, not whether their pixels are equal,
    // so a fresh drawing counts as new even if it looks the same. Comparing has_value() first
    // keeps the dereference of previewImage_ valid.
    const bool same = preview.has_value() == previewImage_.has_value() &&
                      (!preview || preview->cacheKey() == previewImage_->cacheKey());
    if (same) return;
    previewImage_ = std::move(preview);
    notify(Field::previewImage);
}

namespace {

// The full-size output of this list, each picture decoded as the drawing reaches it.
OutputRender::Result renderCombined(const std::vector<CombineItem>& items, const CombineSettings& settings,
                                    const RenderProgress& progress) {
    OutputThreadRecord::note();
    if (items.empty()) return std::unexpected(L10n::text(QStringLiteral("当前没有可导出的图像")));
    const CombineLayoutResult layout = CombineRenderer::computeLayout(items, settings);
    const QSize size(layout.canvasWidth, layout.canvasHeight);
    // Checked before anything is allocated: a canvas past the budget is refused with its size.
    if (!CombineRenderer::fitsOutputBudget(size)) {
        return std::unexpected(L10n::text(QStringLiteral("拼图尺寸过大（%1$@ × %2$@ 像素），无法生成"),
                                          QString::number(size.width()), QString::number(size.height())));
    }
    const int total = int(items.size());
    int decoded = 0;
    bool wanted = RenderProgressing::report(progress, 0, total);
    // Once no longer wanted the rest is drawn without pictures, which costs next to nothing.
    const auto oriented = [&](const CombineItem& item, bool preview, QSizeF drawnSize) {
        // An empty image stands in for the picture, and progress is no longer reported.
        if (!wanted) return QImage();
        QImage picture = CombineRenderer::orientedSource(item, preview, drawnSize);
        wanted = RenderProgressing::report(progress, ++decoded, total);
        return picture;
    };
    std::optional<QImage> image = CombineRenderer::render(items, settings, std::nullopt, oriented);
    // Asked before the image is looked at, since an abandoned drawing may still yield one with
    // pictures missing. The empty message marks a cancelled run, which copyToClipboard() passes
    // over silently.
    if (!wanted) return std::unexpected(QString());
    if (!image) return std::unexpected(L10n::text(QStringLiteral("渲染输出图像失败")));
    return std::move(*image);
}

}  // namespace

// Draws on the calling thread, straight from the members and without progress.
std::expected<QImage, QString> CombineViewModel::renderWithReason() const {
    return renderCombined(items_, settings_, {});
}

std::optional<OutputRender> CombineViewModel::outputRender() {
    if (items_.empty()) return std::nullopt;
    // The job owns copies of the list and settings, so it draws the state at this call whatever is
    // edited before it runs.
    return OutputRender{QStringLiteral("korvane_combine.png"),
                        [items = items_, settings = settings_](const RenderProgress& progress) {
        return renderCombined(items, settings, progress);
                        }};
}

std::optional<QImage> CombineViewModel::renderExportImage() {
    // An empty list returns quietly here; renderCombined() would report it as an error and a
    // message would be shown.
    if (items_.empty()) return std::nullopt;
    std::expected<QImage, QString> output = renderWithReason();
    if (!output) {
        showToast(output.error());
        return std::nullopt;
    }
    return std::move(*output);
}

void CombineViewModel::copyToClipboard() {
    const std::optional<OutputRender> render = outputRender();
    if (!render) return;
    outputJob_.start(*render, [this](const OutputRender::Result& image, const QString&) {
        if (!image) {
            // An empty error means the run was given up, which needs no message.
            if (!image.error().isEmpty()) showToast(image.error());
            return;
        }
        // The message only when the clipboard really took the picture.
        if (ImageIOHelper::copyToClipboard(clipboard_, *image)) {
            showToast(L10n::text(QStringLiteral("已复制拼图到剪贴板")));
        } else {
            showToast(L10n::text(QStringLiteral("复制到剪贴板失败")));
        }
    });
}

// Judged by the background alone: an alpha of 0.5 gives true, 1 gives false.
bool CombineViewModel::outputMayBeTranslucent() const { return settings_.background.alpha < 1; }

CombineViewModel::BandEncoding CombineViewModel::bandEncoder() const {
    // Everything the encoder needs is copied now, including the translucency, so a later change of
    // settings cannot make the layout and the pixels disagree.
    return [items = items_, settings = settings_, translucent = outputMayBeTranslucent()](
               const ExportOptions& options, const std::atomic_bool& stop, QIODevice& out) {
        OutputThreadRecord::note();
        const CombineLayoutResult layout = CombineRenderer::computeLayout(items, settings);
        std::vector<QSizeF> sizes;
        // Sizes keep the order of the items, because the callbacks below receive an index and look
        // the item up by it.
        for (const CombineItem& item : items) sizes.push_back(item.orientedPixelSize());
        return BandEncoder::encode(out, QSize(layout.canvasWidth, layout.canvasHeight), translucent, options,
                                   [&](const BandEncoder::Sink& sink) {
            // Pictures are requested by index as the bands need them. The band callback tests stop
            // first, so once it is set no further band reaches the sink; a false from either ends
            // up as its result.
            return CombineRenderer::renderBands(
                sizes, settings,
                [&](int index, QSizeF drawnSize) {
                return CombineRenderer::orientedSource(items[std::size_t(index)], false, drawnSize);
                },
                [&](QImage& band, int) { return !stop.load() && sink(band); },
                [&](int index) { return CombineRenderer::orientedRows(items[std::size_t(index)]); });
        });
    };
}

QString CombineViewModel::defaultExportDirectory() const {
    QStringList sources;
    // One entry for each picture, an empty one where it has no source URL.
    for (const CombineItem& item : items_) sources << (item.sourceURL ? item.sourceURL->toLocalFile() : QString());
    return ImageIOHelper::resolveDefaultExportDirectory(sources);
}
