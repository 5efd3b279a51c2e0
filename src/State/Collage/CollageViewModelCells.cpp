// Putting images into cells, moving them and changing how one cell shows its image.
#include "State/Collage/CollageViewModel.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Collage/CollageFillOrder.h"
#include "Models/Collage/CollageTemplateCatalog.h"
#include "Models/L10n.h"
#include "State/ClipboardImagePaste.h"
#include "State/ImageLoadReport.h"

#include <QUuid>

#include <algorithm>
#include <cmath>
#include <expected>
#include <utility>

namespace {

// A paste's listed files, and the picture it offered decoded with its thumbnail; or why there is none
// (no failure: nothing usable).
struct PastedCell {
    QList<QUrl> files;
    std::optional<std::pair<QImage, QImage>> picture;
};
using PastedImage = std::expected<PastedCell, std::optional<ClipboardFetch::Failure>>;

// Step 3 of adding to an empty collage: a template of as many cells as pictures (two to nine), unless
// the one showing already has that many.
std::optional<CollageTemplate> templateForAdding(qsizetype count, qsizetype cellsShowing) {
    if (count < 2 || count == cellsShowing) return std::nullopt;
    const int cells = int(std::min<qsizetype>(std::max<qsizetype>(count, 2), 9));
    const QList<CollageTemplate> fitting = CollageTemplateCatalog::templates(cells, std::nullopt);
    if (fitting.isEmpty()) return std::nullopt;
    return fitting.first();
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

CollageCellContent CollageViewModel::fileContent(const QString& sourcePath, const LoadedPicture& picture) const {
    CollageCellContent content = freshContent(sourcePath, QImage(), picture.image);
    if (picture.image.size() == picture.fullSize) content.image = picture.image;
    return content;
}

void CollageViewModel::addImages(const QList<QUrl>& urls) { startAdding(Adding::Kind::add, urls); }

void CollageViewModel::replaceImages(const QList<QUrl>& urls) { startAdding(Adding::Kind::replace, urls); }

void CollageViewModel::startAdding(Adding::Kind kind, const QList<QUrl>& urls, int cell) {
    const int load = loader_->load(urls, int(thumbnailMaxEdge));
    addings_.emplace(load, Adding{kind, cell, {}, {}, {}, {}, 0, toastsShown_});
}

void CollageViewModel::beginAdding(int load) {
    const auto it = addings_.find(load);
    if (it == addings_.end()) return;
    // Taken when its turn comes: an adding asked for meanwhile starts from what the one before left.
    Adding& adding = it->second;
    // Replacing keeps the earlier collage until a picture has been read.
    if (adding.kind != Adding::Kind::replace) adding.before = cells_;
    adding.startTemplate = selectedTemplate_;
    adding.startLayout = activeLayout_;
    adding.begun = true;
}

void CollageViewModel::takeLoaded(const ImageLoadResult& result) {
    const auto it = addings_.find(result.load);
    if (it == addings_.end()) return;
    Adding& adding = it->second;
    if (adding.kind == Adding::Kind::cell) {
        if (!result.picture) {
            showToast(result.picture.error().localizedDescription(), false);
            return;
        }
        Cells placed = cells_;
        placed.insert(adding.cell, fileContent(result.url.toLocalFile(), *result.picture));
        setCells(std::move(placed));
        setSelectedCellIndex(adding.cell);
        bumpRenderVersion();
        return;
    }
    if (!result.picture) {
        ++adding.failed;
        // Fewer pictures may call for another template.
        arrangeAdding(adding, loader_->total() - adding.failed, false);
        return;
    }
    if (adding.kind == Adding::Kind::replace && adding.read.isEmpty()) {
        setCells({});
        setSelectedCellIndex(std::nullopt);
    }
    adding.read.append(fileContent(result.url.toLocalFile(), *result.picture));
    arrangeAdding(adding, loader_->total() - adding.failed, true);
}

void CollageViewModel::arrangeAdding(Adding& adding, qsizetype expected, bool placeNewest) {
    if (adding.read.isEmpty()) return;
    // The template rule holds for an adding to an empty collage, counted against the layout it started
    // on. A change of template places every picture read so far afresh; otherwise only the newest moves
    // in, so what the user changed meanwhile in other cells stays.
    bool afresh = false;
    if (adding.before.isEmpty()) {
        const std::optional<CollageTemplate> fitting =
            templateForAdding(expected, adding.startLayout.cellIndices().size());
        if ((fitting ? fitting->id : adding.startTemplate.id) != selectedTemplate_.id) {
            setSelectedTemplate(fitting ? *fitting : adding.startTemplate);
            setActiveLayout(fitting ? fitting->layout : adding.startLayout);
            afresh = true;
        }
    }
    if (!afresh && !placeNewest) return;
    const QList<int> targets = CollageFillOrder::targets(activeLayout_.cellIndices(), adding.before.keys(),
                                                         std::max<qsizetype>(expected, adding.read.size()));
    const qsizetype newest = adding.read.size() - 1;
    if (!afresh && newest >= targets.size()) return;  // no cell left for it
    Cells placed = afresh ? adding.before : cells_;
    std::optional<int> lastWritten;
    for (qsizetype k = afresh ? 0 : newest; k <= newest && k < targets.size(); ++k) {
        placed.insert(targets[k], adding.read[k]);
        lastWritten = targets[k];
    }
    setCells(std::move(placed));
    if (lastWritten) setSelectedCellIndex(lastWritten);
    bumpRenderVersion();
}

void CollageViewModel::finishAdding(int load, bool cancelled) {
    const auto it = addings_.find(load);
    if (it == addings_.end()) return;
    Adding adding = std::move(it->second);
    addings_.erase(it);
    // Dropped before its turn: nothing was read.
    if (adding.kind == Adding::Kind::cell || !adding.begun) return;
    // The template rule with the number actually read.
    arrangeAdding(adding, adding.read.size(), false);
    const qsizetype added = adding.read.size();
    const bool otherMessage = adding.toastsBefore != toastsShown_ && toastMessage_;
    const bool failures = !loader_->unreadable().isEmpty() || !loader_->partial().isEmpty();
    // A message given meanwhile (the browser's "sent" note) stands unless files need naming. A load
    // cancelled before anything arrived has nothing to say.
    if ((otherMessage && !failures) || (cancelled && added == 0 && !failures)) return;
    // Files left out are named, so a partly failed drop does not pass for a complete one.
    showToast(ImageLoadReport::message(added, loader_->unreadable(), loader_->partial()), false);
}

void CollageViewModel::pickImage(int cellIndex) {
    if (!runOpenPanel) return;
    const QList<QUrl> chosen = runOpenPanel({L10n::text(QStringLiteral("选择格子图片")), false});
    if (!chosen.isEmpty()) setImage(chosen.first(), cellIndex);
}

void CollageViewModel::setImage(const QUrl& url, int cellIndex) { startAdding(Adding::Kind::cell, {url}, cellIndex); }

void CollageViewModel::pasteIntoSelectedCell() {
    // Another program may answer slowly and the data still needs decoding: none of it on the
    // interface thread, listed files through the loader. The cell is the one chosen now; the newest
    // paste wins.
    const int paste = ++pastes_;
    const std::optional<int> chosenCell = selectedCellIndex_;
    ClipboardImagePaste::fetch(
        clipboard_, this,
        [](const ClipboardImagePaste::Result& read) -> PastedImage {
            if (!read) return std::unexpected(read.error());
            PastedCell pasted{read->files, std::nullopt};
            if (read->image) {
                pasted.picture = std::pair(*read->image, ImageIOHelper::makeThumbnail(*read->image, thumbnailMaxEdge));
            }
            return pasted;
        },
        [this, paste, chosenCell](const PastedImage& pasted) {
        if (paste != pastes_) return;
        pastes_ = 0;
        if (!pasted) {
            showToast(pasted.error() ? ClipboardImagePaste::failureMessage(pasted.error())
                                     : L10n::text(QStringLiteral("剪贴板中没有图片")));
            return;
        }
        const std::optional<CollageCellContent> offered =
            pasted->picture ? std::optional(freshContent(QString(), pasted->picture->first, pasted->picture->second))
                            : std::nullopt;
        if (pasted->files.isEmpty()) return placePasted(*offered, chosenCell, {});
        filePaste_.read(
            pasted->files, int(thumbnailMaxEdge),
            [this, chosenCell](const QUrl& url, const LoadedPicture& picture, const QString& failures) {
            placePasted(fileContent(url.toLocalFile(), picture), chosenCell, failures);
            },
            [this, offered, chosenCell](const QList<QUrl>& unreadable, const std::optional<ImageIOError>&) {
            if (offered) return placePasted(*offered, chosenCell, ImageLoadReport::failures(unreadable, {}));
            showToast(L10n::text(QStringLiteral("剪贴板中没有图片")) + ImageLoadReport::names(unreadable));
        });
        });
}

void CollageViewModel::placePasted(const CollageCellContent& content, std::optional<int> chosenCell,
                                   const QString& failures) {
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
    placed.insert(target, content);
    setCells(std::move(placed));
    setSelectedCellIndex(target);
    bumpRenderVersion();
    showToast(L10n::text(QStringLiteral("已粘贴图片到格子 #%1$@"), QString::number(target + 1)) + failures);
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
