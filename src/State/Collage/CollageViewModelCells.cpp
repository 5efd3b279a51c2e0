// Putting images into cells, moving them and changing how one cell shows its image.
#include "State/Collage/CollageViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/CollageTemplateCatalog.h"
#include "Models/L10n.h"
#include "State/ClipboardImagePaste.h"
#include "Platform/Desktop/ContinueWhileAlive.h"

#include <QFuture>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <expected>
#include <utility>

namespace {

// A decoded paste with its thumbnail, or why there is none (no failure: nothing usable).
using PastedImage = std::expected<std::pair<QImage, QImage>, std::optional<ClipboardFetch::Failure>>;

// Local files only, each through the one decode budget; unreadable ones are skipped.
CollageViewModel::ReadImages readImages(const QList<QUrl>& urls, const std::function<void(bool)>& onBusy) {
    if (onBusy) onBusy(true);
    CollageViewModel::ReadImages images;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (auto loaded = ImageIOHelper::loadImage(path)) images.append({path, std::move(*loaded)});
    }
    if (onBusy) onBusy(false);
    return images;
}

}  // namespace

CollageCellContent CollageViewModel::freshContent(const QString& sourcePath, const QImage& image,
                                                  const QImage& thumbnail) const {
    CollageCellContent content;
    content.id = QUuid::createUuid();
    content.sourcePath = sourcePath;
    content.image = image;
    content.thumbnail = thumbnail.isNull() ? ImageIOHelper::makeThumbnail(image, thumbnailMaxEdge) : thumbnail;
    return content;
}

void CollageViewModel::addImagesDialog() {
    if (!runOpenPanel) return;
    const QList<QUrl> chosen = runOpenPanel({L10n::text(QStringLiteral("添加拼贴图片")), true});
    if (!chosen.isEmpty()) addImages(chosen);
}

void CollageViewModel::addImages(const QList<QUrl>& urls) {
    const ReadImages images = readImages(urls, onBusy);
    placeImages(images, urls.size() - images.size());
}

void CollageViewModel::placeImages(const ReadImages& images, qsizetype unreadable) {
    const qsizetype n = images.size();
    if (n == 0) {
        showToast(L10n::text(QStringLiteral("没有可读取的图片文件")));
        return;
    }
    if (cells_.isEmpty() && n >= 2 && n != activeLayout_.cellIndices().size()) {
        const int count = int(std::min<qsizetype>(std::max<qsizetype>(n, 2), 9));
        const QList<CollageTemplate> fitting = CollageTemplateCatalog::templates(count, std::nullopt);
        if (!fitting.isEmpty()) {
            setSelectedTemplate(fitting.first());
            setActiveLayout(fitting.first().layout);
        }
    }
    Cells placed = cells_;
    qsizetype next = 0;
    std::optional<int> lastWritten;
    const QList<int> indices = activeLayout_.cellIndices();
    for (const int index : indices) {
        if (next >= n) break;
        if (placed.contains(index)) continue;
        placed.insert(index, freshContent(images[next].first, images[next].second));
        lastWritten = index;
        ++next;
    }
    // What is left replaces earlier images from the first cell on, each cell once. Cells filled by
    // this very call keep their images: the surplus is dropped rather than overwriting them.
    QSet<int> written;
    for (const int index : indices) {
        if (placed.contains(index) && !cells_.contains(index)) written.insert(index);
    }
    for (const int index : indices) {
        if (next >= n) break;
        if (written.contains(index)) continue;
        placed.insert(index, freshContent(images[next].first, images[next].second));
        lastWritten = index;
        ++next;
    }
    setCells(std::move(placed));
    if (lastWritten) setSelectedCellIndex(lastWritten);
    bumpRenderVersion();
    // Files left out are named by count, so a partly failed drop does not pass for a complete one.
    showToast(unreadable > 0 ? L10n::text(QStringLiteral("已添加 %1$@ 张图片，%2$@ 个文件无法读取"), QString::number(n),
                                          QString::number(unreadable))
                             : L10n::text(QStringLiteral("已添加 %1$@ 张图片"), QString::number(n)));
}

void CollageViewModel::replaceImages(const QList<QUrl>& urls) {
    // Nothing readable keeps the earlier collage instead of leaving an empty one under an old preview.
    const ReadImages images = readImages(urls, onBusy);
    if (!images.isEmpty()) {
        setCells({});
        setSelectedCellIndex(std::nullopt);
    }
    placeImages(images, urls.size() - images.size());
}

void CollageViewModel::pickImage(int cellIndex) {
    if (!runOpenPanel) return;
    const QList<QUrl> chosen = runOpenPanel({L10n::text(QStringLiteral("选择格子图片")), false});
    if (!chosen.isEmpty()) setImage(chosen.first(), cellIndex);
}

void CollageViewModel::setImage(const QUrl& url, int cellIndex) {
    if (onBusy) onBusy(true);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    auto loaded = url.isLocalFile()
                      ? ImageIOHelper::loadImage(path)
                      : std::expected<QImage, ImageIOError>(std::unexpected(ImageIOError::unreadableFile(path)));
    if (onBusy) onBusy(false);
    if (!loaded) {
        showToast(loaded.error().localizedDescription());
        return;
    }
    Cells placed = cells_;
    placed.insert(cellIndex, freshContent(path, *loaded));
    setCells(std::move(placed));
    setSelectedCellIndex(cellIndex);
    bumpRenderVersion();
}

void CollageViewModel::pasteIntoSelectedCell() {
    // Another program may answer slowly and the data still needs decoding: none of it on the
    // interface thread. The cell is the one chosen now; the newest paste wins.
    const int paste = ++pastes_;
    const std::optional<int> chosenCell = selectedCellIndex_;
    auto read = ClipboardImagePaste::fetch(clipboard_)
                    .then(QtFuture::Launch::Async, [](const ClipboardImagePaste::Result& read) -> PastedImage {
                        if (!read) return std::unexpected(read.error());
                        return std::pair(*read, ImageIOHelper::makeThumbnail(*read, thumbnailMaxEdge));
                    });
    ContinueWhileAlive::then(read, this, [this, paste, chosenCell](const PastedImage& pasted) {
        if (paste != pastes_) return;
        pastes_ = 0;
        if (pasted) {
            placePasted(pasted->first, pasted->second, chosenCell);
        } else if (pasted.error()) {
            showToast(ClipboardImagePaste::failureMessage(pasted.error()));
        } else {
            showToast(L10n::text(QStringLiteral("剪贴板中没有图片")));
        }
    });
}

void CollageViewModel::placePasted(const QImage& image, const QImage& thumbnail, std::optional<int> chosenCell) {
    const QList<int> indices = activeLayout_.cellIndices();
    // The template may have changed while the clipboard was read: then the first empty cell.
    if (chosenCell && !indices.contains(*chosenCell)) chosenCell = std::nullopt;
    int target = 0;
    if (chosenCell) {
        target = *chosenCell;
    } else if (const auto empty =
                   std::find_if(indices.begin(), indices.end(), [this](int i) { return !cells_.contains(i); });
               empty != indices.end()) {
        target = *empty;
    } else if (!indices.isEmpty()) {
        target = indices.first();
    }
    Cells placed = cells_;
    placed.insert(target, freshContent(QString(), image, thumbnail));
    setCells(std::move(placed));
    setSelectedCellIndex(target);
    bumpRenderVersion();
    showToast(L10n::text(QStringLiteral("已粘贴图片到格子 #%1$@"), QString::number(target + 1)));
}

void CollageViewModel::swapCells(int a, int b) {
    if (a == b) return;
    // Both must be cells of the current layout, or an image would vanish under an unknown index.
    const QList<int> indices = activeLayout_.cellIndices();
    if (!indices.contains(a) || !indices.contains(b)) return;
    Cells swapped = cells_;
    const std::optional<CollageCellContent> first = cells_.contains(a) ? std::optional(cells_.value(a)) : std::nullopt;
    const std::optional<CollageCellContent> second = cells_.contains(b) ? std::optional(cells_.value(b)) : std::nullopt;
    swapped.remove(a);
    swapped.remove(b);
    if (second) swapped.insert(a, *second);
    if (first) swapped.insert(b, *first);
    setCells(std::move(swapped));
    setSelectedCellIndex(b);
    bumpRenderVersion();
    showToast(L10n::text(QStringLiteral("已交换格子图片")));
}

void CollageViewModel::clearCell(int cellIndex) {
    Cells remaining = cells_;
    remaining.remove(cellIndex);
    setCells(std::move(remaining));
    if (selectedCellIndex_ == cellIndex) setSelectedCellIndex(std::nullopt);
    bumpRenderVersion();
}

void CollageViewModel::clearAllCells() {
    setCells({});
    setSelectedCellIndex(std::nullopt);
    bumpRenderVersion();
    showToast(L10n::text(QStringLiteral("已清空所有拼贴图片")));
}

void CollageViewModel::updateCell(int cellIndex, const std::function<void(CollageCellContent&)>& mutate) {
    const auto it = cells_.find(cellIndex);
    if (it == cells_.end()) return;
    mutate(*it);
    notify(Field::cells);
    bumpRenderVersion();
}

void CollageViewModel::updateSelectedCell(const std::function<void(CollageCellContent&)>& mutate) {
    if (selectedCellIndex_) updateCell(*selectedCellIndex_, mutate);
}

void CollageViewModel::zoomSelectedCell(double factor) {
    if (!(factor > 0)) return;
    updateSelectedCell([factor](CollageCellContent& c) { c.zoom = std::min(std::max(c.zoom * factor, 1.0), 4.0); });
}

void CollageViewModel::rotateSelectedCell(int deltaTurns) {
    updateSelectedCell(
        [deltaTurns](CollageCellContent& c) { c.quarterTurns = ((c.quarterTurns + deltaTurns) % 4 + 4) % 4; });
}

void CollageViewModel::flipSelectedCellHorizontal() {
    updateSelectedCell([](CollageCellContent& c) { c.flipHorizontal = !c.flipHorizontal; });
}

void CollageViewModel::flipSelectedCellVertical() {
    updateSelectedCell([](CollageCellContent& c) { c.flipVertical = !c.flipVertical; });
}

void CollageViewModel::resetSelectedCellTransform() {
    updateSelectedCell([](CollageCellContent& c) { c.resetTransform(); });
}
