// Trash, file manager, text recognition, copy and the output image of BrowseViewModel.
#include "Engine/Browse/BrowseEngine.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Engine/EditorProcessor.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/OutputThreadRecord.h"
#include "Engine/VectorPreview.h"
#include "Models/Browse/BrowseFolderURL.h"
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

// Counts what a reader sees as characters, not UTF-16 units: an "e" followed by a combining accent
// is two units but counts as 1. The finder starts at position 0, which is not counted, so "abc"
// stops at 1, 2 and 3 and gives 3, and empty text gives 0.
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
    // In the viewer the target is the picture on show, even if the grid selection holds other
    // items. In the grid, or with nothing focused, the whole selection is taken.
    if (isViewingSingleImage() && focused) {
        targets.append(focused->url);
    } else {
        for (const BrowseFileItem& item : orderedSelectedItems()) targets.append(item.url);
    }
    if (targets.isEmpty()) return;
    // Strictly below the threshold the files go at once. At the threshold or above, the list is
    // only parked, and nothing moves until confirmPendingBulkDelete runs.
    if (targets.size() < bulkDeleteThreshold) {
        performDeleteToTrash(targets);
        return;
    }
    setPendingBulkDeleteURLs(targets);
}

// Picks the next focus, moves the files, then takes out of the lists only what really moved.
// Returns the number moved, or 0 on any failure, including a partial one, so a caller can't read 0
// as "nothing changed".
int BrowseViewModel::performDeleteToTrash(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return 0;
    QSet<QUrl> doomed;
    // Lookups below are exact matches against item.url, so the incoming URLs are first brought to
    // the standardized form.
    for (const QUrl& url : urls) doomed.insert(BrowseFolderURL::standardized(url));
    const bool viewer = isViewingSingleImage();
    const BrowseItems reference = viewer ? activeViewerItems() : filteredItems_;
    // The position must index the same list as reference, so both switch on the viewer together.
    // With no focus it falls back to the first entry.
    const int position = (viewer ? activeViewerFocusedIndex() : focusedIndex()).value_or(0);
    std::vector<QUrl> survivors;
    for (const BrowseFileItem& item : reference) {
        if (!doomed.contains(item.url)) survivors.push_back(item.url);
    }
    // The next focus is whatever slides into the old position, capped at the last survivor. With
    // five items, deleting index 2 focuses the former index 3; deleting index 4 leaves four
    // survivors, and min(4, 3) picks the new last one. It is worked out before the move because
    // the lists are rebuilt afterwards.
    const std::optional<QUrl> nextFocus =
        survivors.empty() ? std::nullopt
                          : std::optional(survivors[std::size_t(std::min(position, int(survivors.size()) - 1))]);

    // A function set in the environment takes the place of the engine's own recycling. Both give
    // either the moved URLs or an error that carries the moved ones too.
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
        // The full list is replaced before the filtered one, so that a re-sort started further
        // down no longer sees the removed files.
        setAllItems(std::move(kept));
        for (const QUrl& url : gone) selectedURLs_.remove(url);
        // The set was edited in place, so observers have to be told by hand; one notice covers all
        // the removals.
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
        // This uses the mode recorded at the start, since the list updates above may have changed
        // the focus. The viewer loads the newly focused picture, or closes when none is left.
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
    // Failure is reported only after the lists are updated, so files that did move are gone from
    // view even when the toast speaks of an error.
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
    // The list is copied before the pending value is cleared, because clearing it would destroy
    // the list the deletion still needs.
    const QList<QUrl> urls = *pendingBulkDeleteURLs_;
    setPendingBulkDeleteURLs(std::nullopt);
    performDeleteToTrash(urls);
}

void BrowseViewModel::cancelPendingBulkDelete() { setPendingBulkDeleteURLs(std::nullopt); }

void BrowseViewModel::revealSelectedInFinder() {
    QList<QUrl> urls;
    for (const BrowseFileItem& item : orderedSelectedItems()) urls.append(item.url);
    // With nothing selected, the folder being browsed is shown instead.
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
    // Without a clipboard in the environment this returns false, so callers show the same message
    // as for a failed write.
    return environment_.clipboard && environment_.clipboard->setText(text);
}

void BrowseViewModel::copyStageText(const QString& text) {
    showToast(L10n::text(writeText(text) ? QStringLiteral("已复制文字") : QStringLiteral("无法写入剪贴板")));
}

void BrowseViewModel::performViewerOCR() {
    // The running flag allows one recognition at a time; a second request is dropped without a
    // message.
    if (!isViewingSingleImage() || viewer_.isPerformingOCR || !environment_.recognizer) return;
    const std::optional<QImage> image = currentOutputImage();
    if (!image) {
        showToast(L10n::text(QStringLiteral("当前没有可识别的图片")));
        return;
    }
    setIsPerformingViewerOCR(true);
    // The worker gets the bare recognizer pointer and its own copy of the image, so it reads no
    // view model state. The recognizer has to outlive the task.
    TextRecognizer* recognizer = environment_.recognizer;
    // Never cancelled: a recognition started before leaving the viewer still delivers its text.
    BackgroundWork::run(
        this, [recognizer, image = *image] { return recognizer->recognize(image, {}); },
        [this](const std::expected<RecognizedText, TextRecognitionError>& result) {
        // The flag is cleared before the result is examined, so failure, empty text and success
        // all allow a new run.
        setIsPerformingViewerOCR(false);
        if (!result) {
            showToast(L10n::text(QStringLiteral("OCR 识别失败：%1$@"), result.error().message));
        } else if (result->text.isEmpty()) {
            // Empty text is not written, which leaves the clipboard's earlier content in place.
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
    const std::optional<OutputRender> render = outputRender();
    if (!render) return;
    // The focused item can be dereferenced here because outputRender returns nothing when there is
    // no focus.
    const QString name = focusedItem()->name;
    // Name and selection state are captured now, so the toast describes the picture the job was
    // started for even if the user moves on meanwhile.
    const bool selection = isViewingSingleImage() && viewer_.selectionRect;
    outputJob_.start(*render, [this, name, selection](const OutputRender::Result& image, const QString&) {
        if (!image) {
            showToast(L10n::text(QStringLiteral("无法读取图片：%1$@"), name));
            return;
        }
        // Success is reported only when the clipboard took the picture.
        if (!environment_.clipboard || !ImageIOHelper::copyToClipboard(*environment_.clipboard, *image)) {
            showToast(L10n::text(QStringLiteral("无法写入剪贴板")));
            return;
        }
        if (selection) {
            showToast(L10n::text(QStringLiteral("已复制选区 (%1$@ × %2$@) 到剪贴板"), QString::number(image->width()),
                                 QString::number(image->height())));
        } else {
            showToast(L10n::text(QStringLiteral("已复制 %1$@ 到剪贴板"), name));
        }
    });
}

// MARK: - Output image

namespace {

// What the browser's output is drawn from, taken on the interface thread; the drawing runs anywhere.
struct OutputSource {
    // When empty, orientedImage has to fetch the picture itself through path, cacheKey and
    // pdfPage.
    std::optional<QImage> ready;  // the whole picture when it is on show
    QString path;
    QString cacheKey;
    bool pdf = false;
    int pdfPage = 1;
    bool viewer = false;
    int quarterTurns = 0;
    std::optional<QRectF> selection;
};

// Tries the ready image first, then the PDF page or, for other files, the cache and finally a
// decode, which is stored for next time. The turn is applied last, and only for the viewer.
std::optional<QImage> orientedImage(const OutputSource& source) {
    OutputThreadRecord::note();
    std::optional<QImage> base = source.ready;
    if (!base && source.pdf) {
        if (auto page = VectorPreview::pdf(source.path, source.pdfPage)) base = std::move(page->image);
    } else if (!base) {
        // Never the screen-size copy: the whole picture, decoded when it is not kept.
        base = BrowseImageCache::shared().viewerImage(source.cacheKey);
        if (!base) {
            base = BrowseEngine::loadViewerImage(QUrl::fromLocalFile(source.path));
            if (base) BrowseImageCache::shared().storeViewerImage(*base, source.cacheKey);
        }
    }
    if (!base || base->isNull()) return std::nullopt;
    if (!source.viewer || source.quarterTurns == 0) return base;
    const int turns = source.quarterTurns;
    // Turns arrive here already reduced to 1, 2 or 3, so the last branch stands for 3, a single
    // turn to the left.
    const QuarterTurn turn =
        turns == 1 ? QuarterTurn::right90 : (turns == 2 ? QuarterTurn::rotate180 : QuarterTurn::left90);
    // If the rotation fails, the unturned picture is returned rather than nothing.
    if (std::optional<QImage> turned = EditorProcessor::rotateQuarterTurn(*base, turn)) return turned;
    return base;
}

// Cuts after turning, so the selection's fractions refer to the picture as turned, not as stored
// in the file. An empty rectangle or a failed cut gives the whole picture.
std::optional<QImage> outputImage(const OutputSource& source) {
    std::optional<QImage> image = orientedImage(source);
    if (!image || !source.viewer || !source.selection) return image;
    const QRect rect = BrowseViewModel::selectionPixelRect(image->width(), image->height(), *source.selection);
    if (rect.isEmpty()) return image;
    const QImage cut = image->copy(rect);
    if (cut.isNull()) return image;
    return ImageIOHelper::normalize(cut, 1);
}

}  // namespace

// Takes a snapshot of all the drawing needs and hands it to the returned function by value. The
// viewer can then change page, turn or selection without affecting a render already under way.
std::optional<OutputRender> BrowseViewModel::outputRender() {
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return std::nullopt;
    OutputSource source;
    source.path = focused->url.toLocalFile();
    source.cacheKey = focused->cacheKey();
    source.viewer = isViewingSingleImage();
    source.pdf = source.viewer && QFileInfo(source.path).suffix().toLower() == QLatin1String("pdf");
    source.pdfPage = viewer_.pdfPageNumber;
    // The remainder in C++ keeps the sign, so 4 is added and the remainder taken again: -1 becomes
    // 3 and 5 becomes 1.
    source.quarterTurns = ((viewer_.quarterTurns % 4) + 4) % 4;
    source.selection = viewer_.selectionRect;
    // The image on show is reused only when loading has finished. For files other than PDF,
    // fullSize must also be unset; otherwise the drawing goes through the cache or a decode.
    if (source.pdf ? viewer_.image && !viewer_.isLoadingImage
                   : source.viewer && viewer_.image && !viewer_.fullSize && !viewer_.isLoadingImage) {
        source.ready = viewer_.image;  // the whole picture is on show
    }
    QString name = focused->name;
    if (source.viewer && viewer_.selectionRect) {
        // Only the last suffix is dropped, so "a.b.jpg" becomes "a.b_crop.png". A name such as
        // ".png" has an empty base and gets the fixed one.
        const QString base = QFileInfo(focused->name).completeBaseName();
        name = (base.isEmpty() ? QStringLiteral("Korvane") : base) + QStringLiteral("_crop.png");
    }
    return OutputRender{name, [source = std::move(source)](const RenderProgress&) -> OutputRender::Result {
                            std::optional<QImage> image = outputImage(source);
                            if (!image || image->isNull()) return std::unexpected(QString());
                            return std::move(*image);
                        }};
}

// Calls the render function right here instead of handing it to outputJob_, so the caller waits
// for any decoding.
std::optional<QImage> BrowseViewModel::currentOutputImage() { return renderImageOf(outputRender())(); }

// Gives the output size from what is already known, without reading the file. Sizes below 1 in
// either direction count as unknown.
std::optional<QSize> BrowseViewModel::liveDisplayDimensions() const {
    const std::optional<QSize> size = orientedBaseDimensionsNoIO();
    if (!size || size->width() < 1 || size->height() < 1) return std::nullopt;
    if (isViewingSingleImage() && viewer_.selectionRect) {
        // Uses the same rounding to pixels as the crop in outputImage, so the size shown agrees
        // with the picture cut out.
        return selectionPixelRect(size->width(), size->height(), *viewer_.selectionRect).size();
    }
    return size;
}

QSize BrowseViewModel::exportDimensions() const {
    // The live size is preferred; only when it is unknown is the file's metadata read, which makes
    // this call slower. No focus gives 0 × 0.
    if (const std::optional<QSize> live = liveDisplayDimensions()) return *live;
    const std::optional<BrowseFileItem> focused = focusedItem();
    if (!focused) return QSize(0, 0);
    const BrowseImageMetadata metadata = BrowseEngine::readMetadata(*focused, 1);
    QSize size(metadata.pixelWidth, metadata.pixelHeight);
    const bool viewer = isViewingSingleImage();
    if (viewer && viewer_.quarterTurns % 2 == 1) size.transpose();
    // Unreadable dimensions may come back as zero, and a selection is not mapped onto such a size.
    if (viewer && viewer_.selectionRect && size.width() > 0 && size.height() > 0) {
        return selectionPixelRect(size.width(), size.height(), *viewer_.selectionRect).size();
    }
    return size;
}

QRect BrowseViewModel::selectionPixelRect(int imageWidth, int imageHeight, const QRectF& normalized) {
    return MarqueeGeometry::selectionPixelRect(imageWidth, imageHeight, normalized);
}
