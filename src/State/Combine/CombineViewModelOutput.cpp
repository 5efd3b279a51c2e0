// The combine preview, the stage's zoom and the full-size output.
#include "State/Combine/CombineViewModel.h"

#include "Engine/BandEncoder.h"
#include "Engine/Combine/CombineItems.h"
#include "Engine/Combine/CombineRenderer.h"
#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

QImage CombineViewModel::orientedThumbnail(const CombineItem& item, QSizeF drawnSize) {
    auto it = std::ranges::find(thumbnailCache_, item.id, &OrientedThumbnail::id);
    if (it == thumbnailCache_.end() || it->turns != item.quarterTurns || it->flipH != item.flipHorizontal ||
        it->flipV != item.flipVertical) {
        OrientedThumbnail entry{item.id,
                                item.quarterTurns,
                                item.flipHorizontal,
                                item.flipVertical,
                                CombineRenderer::orientedSource(item, true),
                                {}};
        if (it != thumbnailCache_.end()) {
            *it = std::move(entry);
        } else {
            it = thumbnailCache_.insert(thumbnailCache_.end(), std::move(entry));
        }
    }
    it->scaled = CombineItems::previewPixels(it->image, it->scaled, drawnSize);
    return it->scaled;
}

void CombineViewModel::refreshLayoutNowPreviewSoon() {
    layoutResult_ = CombineRenderer::computeLayout(items_, settings_);
    notify(Field::layoutResult);
    // Pictures that decoded meanwhile arrive together, each through its own event: drawing the preview for
    // every one of them held the window for hundreds of milliseconds. The timer runs after them.
    if (std::exchange(previewPending_, true)) return;
    QTimer::singleShot(0, this, [this] {
        if (previewPending_) refreshPreview();
    });
}

void CombineViewModel::refreshPreview() {
    previewPending_ = false;
    layoutResult_ = CombineRenderer::computeLayout(items_, settings_);
    notify(Field::layoutResult);
    // Thumbnails of pictures no longer in the list go.
    std::erase_if(thumbnailCache_, [this](const OrientedThumbnail& entry) { return indexOf(entry.id) < 0; });
    std::optional<QImage> preview;
    if (!items_.empty()) {
        preview = CombineRenderer::render(
            items_, settings_, previewEdge,
            [this](const CombineItem& item, bool, QSizeF drawnSize) { return orientedThumbnail(item, drawnSize); },
            &previewMemory_);
    }
    const bool same = preview.has_value() == previewImage_.has_value() &&
                      (!preview || preview->cacheKey() == previewImage_->cacheKey());
    if (same) return;
    previewImage_ = std::move(preview);
    notify(Field::previewImage);
}

std::expected<QImage, QString> CombineViewModel::renderWithReason() const {
    if (items_.empty()) return std::unexpected(L10n::text(QStringLiteral("当前没有可导出的图像")));
    const CombineLayoutResult layout = CombineRenderer::computeLayout(items_, settings_);
    const QSize size(layout.canvasWidth, layout.canvasHeight);
    // Checked before anything is allocated: a canvas past the budget is refused with its size.
    if (!CombineRenderer::fitsOutputBudget(size)) {
        return std::unexpected(L10n::text(QStringLiteral("拼图尺寸过大（%1$@ × %2$@ 像素），无法生成"),
                                          QString::number(size.width()), QString::number(size.height())));
    }
    std::optional<QImage> image = CombineRenderer::render(items_, settings_, std::nullopt);
    if (!image) return std::unexpected(L10n::text(QStringLiteral("渲染输出图像失败")));
    return std::move(*image);
}

std::optional<QImage> CombineViewModel::renderExportImage() {
    if (items_.empty()) return std::nullopt;
    std::expected<QImage, QString> output = renderWithReason();
    if (!output) {
        showToast(output.error());
        return std::nullopt;
    }
    return std::move(*output);
}

void CombineViewModel::copyToClipboard() {
    const std::optional<QImage> image = renderExportImage();
    if (!image) return;
    // The message only when the clipboard really took the picture.
    if (ImageIOHelper::copyToClipboard(clipboard_, *image)) {
        showToast(L10n::text(QStringLiteral("已复制拼图到剪贴板")));
    } else {
        showToast(L10n::text(QStringLiteral("复制到剪贴板失败")));
    }
}

bool CombineViewModel::outputMayBeTranslucent() const { return settings_.background.alpha < 1; }

CombineViewModel::BandEncoding CombineViewModel::bandEncoder() const {
    return [items = items_, settings = settings_, translucent = outputMayBeTranslucent()](
               const ExportOptions& options, const std::atomic_bool& stop, QIODevice& out) {
        const CombineLayoutResult layout = CombineRenderer::computeLayout(items, settings);
        std::vector<QSizeF> sizes;
        for (const CombineItem& item : items) sizes.push_back(item.orientedPixelSize());
        return BandEncoder::encode(out, QSize(layout.canvasWidth, layout.canvasHeight), translucent, options,
                                   [&](const BandEncoder::Sink& sink) {
            return CombineRenderer::renderBands(
                sizes, settings,
                [&](int index, QSizeF drawnSize) {
                return CombineRenderer::orientedSource(items[std::size_t(index)], false, drawnSize);
                },
                [&](QImage& band, int) { return !stop.load() && sink(band); });
        });
    };
}

QString CombineViewModel::defaultExportDirectory() const {
    QStringList sources;
    for (const CombineItem& item : items_) sources << (item.sourceURL ? item.sourceURL->toLocalFile() : QString());
    return ImageIOHelper::resolveDefaultExportDirectory(sources);
}
