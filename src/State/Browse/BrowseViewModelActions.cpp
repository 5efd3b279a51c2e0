// Trash, file manager, text recognition, copy and the output image of BrowseViewModel.
#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Engine/EditorProcessor.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/VectorPreview.h"
#include "Models/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "Models/MarqueeGeometry.h"
#include "Models/QuarterTurn.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/FileManagerReveal.h"
#include "Platform/Recognition/TextRecognizer.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Browse/BrowseViewModelTasks.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

// MARK: - Trash

void BrowseViewModel::requestDeleteSelected() {
    QList<QUrl> targets;
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (isViewingSingleImage() && focused) {
        targets.append(focused->url);
    } else {
        for (const BrowseFileItem& item : orderedSelectedItems()) targets.append(item.url);
    }
    if (targets.isEmpty()) return;
    if (targets.size() < bulkDeleteThreshold) {
        performDeleteToTrash(targets);
        return;
    }
    setPendingBulkDeleteURLs(targets);
}

int BrowseViewModel::performDeleteToTrash(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return 0;
    QSet<QUrl> doomed;
    for (const QUrl& url : urls) doomed.insert(BrowseFolderURL::standardized(url));
    const bool viewer = isViewingSingleImage();
    const BrowseItems reference = viewer ? activeViewerItems() : filteredItems_;
    const int position = (viewer ? activeViewerFocusedIndex() : focusedIndex()).value_or(0);
    std::vector<QUrl> survivors;
    for (const BrowseFileItem& item : reference) {
        if (!doomed.contains(item.url)) survivors.push_back(item.url);
    }
    const std::optional<QUrl> nextFocus =
        survivors.empty() ? std::nullopt
                          : std::optional(survivors[std::size_t(std::min(position, int(survivors.size()) - 1))]);

    const auto result = environment_.moveToTrash ? environment_.moveToTrash(urls) : BrowseEngine::recycleToTrash(urls);
    // A partial failure still takes the files that did move out of the lists.
    const std::vector<QUrl> moved = result ? *result : result.error().moved;
    if (!moved.empty()) {
        QSet<QUrl> gone;
        for (const QUrl& url : moved) gone.insert(BrowseFolderURL::standardized(url));
        BrowseItems kept;
        for (const BrowseFileItem& item : allItems_) {
            if (!gone.contains(item.url)) kept.push_back(item);
        }
        setAllItems(std::move(kept));
        for (const QUrl& url : gone) selectedURLs_.remove(url);
        notify(Field::selectedURLs);
        // The shown list minus what went is still filtered and sorted: no new sort of a long list.
        BrowseItems shown;
        shown.reserve(filteredItems_.size());
        for (const BrowseFileItem& item : filteredItems_) {
            if (!gone.contains(item.url)) shown.push_back(item);
        }
        applyFilteredItems(std::move(shown), nextFocus, std::nullopt);
        // A sort under way started from the old list.
        if (isSortingItems_) resortFilteredItems();
        if (viewer) {
            if (const std::optional<BrowseFileItem> focused = focusedItem()) {
                loadViewerContent(*focused, std::nullopt);
            } else {
                setIsFullscreenPresented(false);
                exitViewerToGrid();
            }
        } else if (isShowingInfoHUD_) {
            refreshMetadataForFocusedItem();
        }
    }
    if (!result) {
        const QString what =
            BrowseFolderURL::lastComponent(result.error().url) + QStringLiteral(": ") + result.error().message;
        showToast(L10n::text(QStringLiteral("移到废纸篓失败：%1$@"), what));
        return 0;
    }
    if (moved.empty()) return 0;
    if (moved.size() == 1) {
        showToast(L10n::text(QStringLiteral("已将「%1$@」移到废纸篓"), BrowseFolderURL::lastComponent(moved.front())));
    } else {
        showToast(L10n::text(QStringLiteral("已将 %1$@ 张图片移到废纸篓"), QString::number(moved.size())));
    }
    return int(moved.size());
}

void BrowseViewModel::confirmPendingBulkDelete() {
    if (!pendingBulkDeleteURLs_) return;
    const QList<QUrl> urls = *pendingBulkDeleteURLs_;
    setPendingBulkDeleteURLs(std::nullopt);
    performDeleteToTrash(urls);
}

void BrowseViewModel::cancelPendingBulkDelete() { setPendingBulkDeleteURLs(std::nullopt); }

void BrowseViewModel::revealSelectedInFinder() {
    QList<QUrl> urls;
    for (const BrowseFileItem& item : orderedSelectedItems()) urls.append(item.url);
    if (urls.isEmpty() && currentDirectoryURL_) urls.append(*currentDirectoryURL_);
    if (urls.isEmpty()) return;
    if (environment_.revealInFileManager) {
        environment_.revealInFileManager(urls);
    } else {
        FileManagerReveal::show(urls);
    }
}

// MARK: - Text recognition and copy

bool BrowseViewModel::writeText(const QString& text) {
    return environment_.clipboard && environment_.clipboard->setText(text);
}

void BrowseViewModel::copyStageText(const QString& text) {
    showToast(L10n::text(writeText(text) ? QStringLiteral("已复制文字") : QStringLiteral("无法写入剪贴板")));
}

void BrowseViewModel::performViewerOCR() {
    if (!isViewingSingleImage() || isPerformingViewerOCR_ || !environment_.recognizer) return;
    const std::optional<QImage> image = currentOutputImage();
    if (!image) {
        showToast(L10n::text(QStringLiteral("当前没有可识别的图片")));
        return;
    }
    setIsPerformingViewerOCR(true);
    TextRecognizer* recognizer = environment_.recognizer;
    // Never cancelled: a recognition started before leaving the viewer still delivers its text.
    BackgroundWork::run(
        this, [recognizer, image = *image] { return recognizer->recognize(image, {}); },
        [this](const std::expected<RecognizedText, TextRecognitionError>& result) {
        setIsPerformingViewerOCR(false);
        if (!result) {
            showToast(L10n::text(QStringLiteral("OCR 识别失败：%1$@"), result.error().message));
        } else if (result->text.isEmpty()) {
            showToast(L10n::text(QStringLiteral("未识别到文字")));
        } else if (writeText(result->text)) {
            showToast(
                L10n::text(QStringLiteral("已复制 OCR 文字（%1$@ 字）"), QString::number(graphemeCount(result->text))));
        } else {
            showToast(L10n::text(QStringLiteral("无法写入剪贴板")));
        }
        });
}

void BrowseViewModel::copyFocusedToClipboard() {
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return;
    const std::optional<QImage> image = currentOutputImage();
    if (!image) {
        showToast(L10n::text(QStringLiteral("无法读取图片：%1$@"), focused->name));
        return;
    }
    // Success is reported only when the clipboard took the picture.
    if (!environment_.clipboard || !ImageIOHelper::copyToClipboard(*environment_.clipboard, *image)) {
        showToast(L10n::text(QStringLiteral("无法写入剪贴板")));
        return;
    }
    if (isViewingSingleImage() && viewerSelectionRect_) {
        showToast(L10n::text(QStringLiteral("已复制选区 (%1$@ × %2$@) 到剪贴板"), QString::number(image->width()),
                             QString::number(image->height())));
    } else {
        showToast(L10n::text(QStringLiteral("已复制 %1$@ 到剪贴板"), focused->name));
    }
}

// MARK: - Output image

std::optional<QImage> BrowseViewModel::orientedFullViewerImage() {
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return std::nullopt;
    const bool viewer = isViewingSingleImage();
    std::optional<QImage> base;
    if (viewer && QFileInfo(focused->url.toLocalFile()).suffix().toLower() == QLatin1String("pdf")) {
        if (viewerImage_ && !isLoadingViewerImage_) {
            base = viewerImage_;
        } else if (auto page = VectorPreview::pdf(focused->url.toLocalFile(), pdfPageNumber_)) {
            base = std::move(page->image);
        }
    } else if (viewer && viewerImage_ && !viewerFullSize_ && !isLoadingViewerImage_) {
        base = viewerImage_;  // the whole picture is on show
    } else {
        // Never the screen-size copy: the whole picture, decoded when it is not kept.
        const QString key = focused->cacheKey();
        base = BrowseImageCache::shared().viewerImage(key);
        if (!base) {
            base = BrowseEngine::loadViewerImage(focused->url);
            if (base) BrowseImageCache::shared().storeViewerImage(*base, key);
        }
    }
    if (!base || base->isNull()) return std::nullopt;
    if (!viewer) return base;
    const int turns = ((viewerQuarterTurns_ % 4) + 4) % 4;
    if (turns == 0) return base;
    const QuarterTurn turn =
        turns == 1 ? QuarterTurn::right90 : (turns == 2 ? QuarterTurn::rotate180 : QuarterTurn::left90);
    if (std::optional<QImage> turned = EditorProcessor::rotateQuarterTurn(*base, turn)) return turned;
    return base;
}

std::optional<QImage> BrowseViewModel::currentOutputImage() {
    std::optional<QImage> image = orientedFullViewerImage();
    if (!image || !isViewingSingleImage() || !viewerSelectionRect_) return image;
    const QRect rect = selectionPixelRect(image->width(), image->height(), *viewerSelectionRect_);
    if (rect.isEmpty()) return image;
    const QImage cut = image->copy(rect);
    if (cut.isNull()) return image;
    return ImageIOHelper::normalize(cut, 1);
}

std::optional<QSize> BrowseViewModel::liveDisplayDimensions() const {
    const std::optional<QSize> size = orientedBaseDimensionsNoIO();
    if (!size || size->width() < 1 || size->height() < 1) return std::nullopt;
    if (isViewingSingleImage() && viewerSelectionRect_) {
        return selectionPixelRect(size->width(), size->height(), *viewerSelectionRect_).size();
    }
    return size;
}

QSize BrowseViewModel::exportDimensions() const {
    if (const std::optional<QSize> live = liveDisplayDimensions()) return *live;
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return QSize(0, 0);
    const BrowseImageMetadata metadata = BrowseEngine::readMetadata(*focused, 1);
    QSize size(metadata.pixelWidth, metadata.pixelHeight);
    const bool viewer = isViewingSingleImage();
    if (viewer && viewerQuarterTurns_ % 2 == 1) size.transpose();
    if (viewer && viewerSelectionRect_ && size.width() > 0 && size.height() > 0) {
        return selectionPixelRect(size.width(), size.height(), *viewerSelectionRect_).size();
    }
    return size;
}

QRect BrowseViewModel::selectionPixelRect(int imageWidth, int imageHeight, const QRectF& normalized) {
    return MarqueeGeometry::selectionPixelRect(imageWidth, imageHeight, normalized);
}
