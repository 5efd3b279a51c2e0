// The commands of the menus, keys and the header band, each sent to the current mode's state.
#include "State/KorvaneAppState.h"

#include "Models/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "Engine/ImageIOHelper.h"
#include "Models/ActiveEditorTool.h"

#include <QFileInfo>

namespace {

bool hasSteps(const std::optional<ImageDocument>& document, bool redo) {
    return document && (redo ? !document->redoStack.empty() : !document->undoStack.empty());
}

}  // namespace

bool KorvaneAppState::isTextResponderFocused() const {
    if (editorVM_->isEditingText()) return true;
    return focusedTextField && focusedTextField->isFocused();
}

void KorvaneAppState::performEditUndo() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::undo);
        return;
    }
    if (mode_ == AppMode::editor && hasSteps(editorVM_->document(), false)) editorVM_->undo();
}

void KorvaneAppState::performEditRedo() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::redo);
        return;
    }
    if (mode_ == AppMode::editor && hasSteps(editorVM_->document(), true)) editorVM_->redo();
}

void KorvaneAppState::performEditCut() {
    // Outside a text field there is nothing to cut, in every mode.
    if (isTextResponderFocused() && focusedTextField) focusedTextField->perform(StandardEditAction::cut);
}

void KorvaneAppState::performEditCopy() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::copy);
        return;
    }
    if (canExportCurrentMode()) copyCurrentOutput();
}

void KorvaneAppState::performEditPaste() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::paste);
        return;
    }
    pasteIntoCurrentMode();
}

void KorvaneAppState::performEditSelectAll() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::selectAll);
        return;
    }
    if (mode_ == AppMode::browse && !browseVM_->isFullscreenPresented()) browseVM_->selectAll();
}

void KorvaneAppState::pasteIntoCurrentMode() {
    switch (mode_) {
    case AppMode::browse:
        // The switch comes first, so an empty clipboard still lands in the editor with its notice.
        setMode(AppMode::editor);
        editorVM_->pasteFromClipboard();
        return;
    case AppMode::editor: editorVM_->pasteFromClipboard(); return;
    case AppMode::combine: combineVM_->pasteFromClipboard(); return;
    case AppMode::collage: collageVM_->pasteIntoSelectedCell(); return;
    }
}

bool KorvaneAppState::canExportCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::collage: return !collageVM_->cells().isEmpty();
    case AppMode::combine: return !combineVM_->items().empty();
    case AppMode::browse: return browseVM_->focusedItem().has_value();
    }
    return false;
}

void KorvaneAppState::copyCurrentOutput() {
    switch (mode_) {
    case AppMode::editor: editorVM_->copyToClipboard(); return;
    case AppMode::collage: collageVM_->copyToClipboard(); return;
    case AppMode::combine: combineVM_->copyToClipboard(); return;
    case AppMode::browse: browseVM_->copyFocusedToClipboard(); return;
    }
}

bool KorvaneAppState::canZoomCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::collage: return true;
    case AppMode::combine: return !combineVM_->items().empty();
    case AppMode::browse: return browseVM_->currentDirectoryURL().has_value() && !browseVM_->filteredItems().empty();
    }
    return false;
}

std::optional<QSize> KorvaneAppState::currentModeDimensions() const {
    switch (mode_) {
    case AppMode::editor: {
        if (!editorVM_->document()) return std::nullopt;
        const QSize size = editorVM_->exportDimensions();
        if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
        return size;
    }
    case AppMode::collage: return QSize(collageVM_->settings().canvasWidth, collageVM_->settings().canvasHeight);
    case AppMode::combine: {
        const QSize size(combineVM_->layoutResult().canvasWidth, combineVM_->layoutResult().canvasHeight);
        if (combineVM_->items().empty() || size.width() <= 0 || size.height() <= 0) return std::nullopt;
        return size;
    }
    case AppMode::browse: {
        if (!browseVM_->focusedItem()) return std::nullopt;
        const std::optional<QSize> size = browseVM_->liveDisplayDimensions();
        if (!size || size->width() <= 0 || size->height() <= 0) return std::nullopt;
        return size;
    }
    }
    return std::nullopt;
}

double KorvaneAppState::currentModeEffectiveZoomScale() const {
    if (mode_ == AppMode::collage) return collageVM_->effectiveZoomScale();
    if (mode_ == AppMode::combine) return combineVM_->effectiveZoomScale();
    if (mode_ == AppMode::browse) return browseVM_->effectiveZoomScale();
    return mode_ == AppMode::editor ? editorVM_->effectiveZoomScale() : 1;
}

bool KorvaneAppState::currentModeIsFitToWindow() const {
    if (mode_ == AppMode::collage) return collageVM_->isFitToWindow();
    if (mode_ == AppMode::combine) return combineVM_->isFitToWindow();
    if (mode_ == AppMode::browse) return browseVM_->titlebarIsFitToWindow();
    return mode_ == AppMode::editor ? editorVM_->isFitToWindow() : true;
}

bool KorvaneAppState::currentModeIsActualSize() const {
    if (mode_ == AppMode::collage) return collageVM_->isActualSizeMode();
    if (mode_ == AppMode::combine) return combineVM_->isActualSize();
    if (mode_ == AppMode::browse) return browseVM_->isActualSizeMode();
    return mode_ == AppMode::editor && editorVM_->isActualSizeMode();
}

std::pair<double, double> KorvaneAppState::currentModeZoomBounds() const {
    // The grid zooms its thumbnail edge between 100 and 300 points over 168.
    if (mode_ == AppMode::browse && !browseVM_->isViewingSingleImage()) {
        return {BrowseViewModel::gridMinZoomScale(), BrowseViewModel::gridMaxZoomScale()};
    }
    return {0.1, 6};
}

void KorvaneAppState::zoomInCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomIn();
    if (mode_ == AppMode::collage) collageVM_->zoomIn();
    if (mode_ == AppMode::combine) combineVM_->zoomIn();
    if (mode_ == AppMode::browse) browseVM_->zoomIn();
}

void KorvaneAppState::zoomOutCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomOut();
    if (mode_ == AppMode::collage) collageVM_->zoomOut();
    if (mode_ == AppMode::combine) combineVM_->zoomOut();
    if (mode_ == AppMode::browse) browseVM_->zoomOut();
}

void KorvaneAppState::toggleActualSizeOrFitCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->toggleActualSizeOrFit();
    if (mode_ == AppMode::collage) collageVM_->toggleActualSizeOrFit();
    if (mode_ == AppMode::combine) combineVM_->toggleActualSizeOrFit();
    if (mode_ == AppMode::browse) browseVM_->toggleActualSizeOrFit();
}

std::optional<std::pair<QImage, QString>> KorvaneAppState::renderCurrentOutputForPinOrDrag() {
    switch (mode_) {
    case AppMode::editor: {
        const std::optional<QImage> image = editorVM_->renderExportImage(false);
        if (!image || image->isNull()) return std::nullopt;
        const auto& document = editorVM_->document();
        return std::pair{*image, document ? document->displayName() : QStringLiteral("Korvane")};
    }
    case AppMode::collage: {
        if (collageVM_->cells().isEmpty()) return std::nullopt;
        const std::optional<QImage> image = collageVM_->renderExportImage();
        if (!image) return std::nullopt;
        return std::pair{*image, QStringLiteral("korvane_collage")};
    }
    case AppMode::combine: {
        std::optional<QImage> image = combineVM_->renderExportImage();
        if (!image) return std::nullopt;
        return std::pair{*image, QStringLiteral("korvane_combine.png")};
    }
    case AppMode::browse: {
        const std::optional<QImage> image = browseVM_->currentOutputImage();
        if (!image || image->isNull()) return std::nullopt;
        const std::optional<BrowseFileItem> item = browseVM_->focusedItem();
        QString name = item ? item->name : QStringLiteral("Korvane");
        if (item && browseVM_->isViewingSingleImage() && browseVM_->viewerSelectionRect()) {
            const QString base = QFileInfo(item->name).completeBaseName();
            name = (base.isEmpty() ? QStringLiteral("Korvane") : base) + QStringLiteral("_crop.png");
        }
        return std::pair{*image, name};
    }
    }
    return std::nullopt;
}

bool KorvaneAppState::pinCurrentImage(bool bypassDebounce) {
    CaptureCoordinator& coordinator = captureCoordinator();
    // A pin or other panel with the focus, or a main window hidden in the tray, pins nothing.
    if (!coordinator.windows().canTriggerMainWindowPin(keyWindowKind())) return false;
    const double now = uptime();
    if (!bypassDebounce && now - lastPinTriggerUptime < pinDebounceSeconds) return false;
    const auto output = renderCurrentOutputForPinOrDrag();
    if (!output) return false;
    lastPinTriggerUptime = now;
    if (browseVM_->isFullscreenPresented()) browseVM_->exitFullscreen();
    coordinator.pinImage(output->first, std::nullopt);
    if (settings_->keepRunningInMenuBar()) coordinator.windows().hideMainWindowToMenuBar();
    return true;
}

void KorvaneAppState::presentStandardExport() {
    if (mode_ == AppMode::editor && !editorVM_->allowChatReviewOutput()) return;
    if (mode_ == AppMode::browse && browseVM_->isFullscreenPresented()) {
        browseVM_->exitFullscreenIntoViewerPreservingSelection();
    }
    customExportPayload_.reset();
    setShowingExportSheet(true);
}

void KorvaneAppState::presentCustomExport(CustomExportPayload payload) {
    setCustomExportPayload(std::move(payload));
    setShowingExportSheet(true);
}

void KorvaneAppState::saveOverwriteOrExport() {
    if (mode_ == AppMode::editor && editorVM_->saveOverwriteOriginal()) return;
    if (canExportCurrentMode()) presentStandardExport();
}

std::optional<QImage> KorvaneAppState::renderOutputForClose() {
    if (!settings_->copyOnClose() || !canExportCurrentMode()) return std::nullopt;
    switch (mode_) {
    case AppMode::editor: return editorVM_->renderExportImage(true);
    case AppMode::collage: return collageVM_->renderExportImage();
    case AppMode::combine: return combineVM_->renderExportImage();
    case AppMode::browse: return std::nullopt;  // closing never copies the browser's image
    }
    return std::nullopt;
}

void KorvaneAppState::openFilesForCurrentMode() {
    switch (mode_) {
    case AppMode::editor: {
        if (!runOpenPanel) return;
        const QList<QUrl> chosen =
            runOpenPanel(OpenPanelRequest{.title = L10n::text(QStringLiteral("打开图片")), .allowsMultiple = false});
        editorVM_->openImage(chosen.isEmpty() ? std::nullopt : std::optional<QUrl>(chosen.first()));
        return;
    }
    case AppMode::collage: collageVM_->addImagesDialog(); return;
    case AppMode::combine: combineVM_->addImagesDialog(); return;
    case AppMode::browse: browseVM_->openFolderOrImageDialog(); return;
    }
}

void KorvaneAppState::sendCombineToEditor() {
    const std::optional<QImage> image = combineVM_->renderExportImage();
    if (!image) return;
    editorVM_->loadImage(*image, QStringLiteral("korvane_combine.png"),
                         QUrl::fromLocalFile(combineVM_->defaultExportDirectory()));
    setMode(AppMode::editor);
    editorVM_->showToast(L10n::text(QStringLiteral("已从拼图发送到编辑")));
}

void KorvaneAppState::handleIncomingURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    if (urls.size() == 1) {
        // One folder opens in the browser; one file (or a path that is gone) opens its folder in the
        // viewer on it, and the browser decides what it can show.
        const QUrl url = BrowseFolderURL::standardized(urls.first());
        const QFileInfo info(url.toLocalFile());
        setMode(AppMode::browse);
        if (info.exists() && info.isDir()) {
            browseVM_->openDirectory(url, std::nullopt, true);
        } else {
            browseVM_->openDirectory(BrowseFolderURL::parent(url), url, true);
        }
        return;
    }
    // Several go to the collage when it is showing, else to combine.
    if (mode_ == AppMode::collage) {
        collageVM_->addImages(urls);
        return;
    }
    setMode(AppMode::combine);
    combineVM_->addImages(urls);
}

void KorvaneAppState::sendCollageToEditor() {
    const std::optional<QImage> image = collageVM_->renderExportImage();
    if (!image) return;
    std::optional<QUrl> folder;
    QStringList sources = collageVM_->cellSourcePaths();
    sources.removeAll(QString());
    if (!sources.isEmpty()) folder = QUrl::fromLocalFile(ImageIOHelper::resolveDefaultExportDirectory(sources));
    editorVM_->loadImage(*image, QStringLiteral("korvane_collage.png"), folder);
    editorVM_->setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    setMode(AppMode::editor);
    editorVM_->showToast(L10n::text(QStringLiteral("已从拼贴发送到编辑")));
}

void KorvaneAppState::sendURLsToCollage(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    collageVM_->replaceImages(urls.mid(0, 9));
    setMode(AppMode::collage);
    collageVM_->showToast(
        urls.size() > 9 ? L10n::text(QStringLiteral("拼贴最多 9 格，已取前 9 张图片"))
                        : L10n::text(QStringLiteral("已从浏览发送 %1$@ 张图片到拼贴"), QString::number(urls.size())));
}

void KorvaneAppState::sendBrowseSelectionToEditor() {
    std::optional<BrowseFileItem> item = browseVM_->focusedItem();
    if (!item) {
        const BrowseItems selected = browseVM_->orderedSelectedItems();
        if (selected.empty()) return;
        item = selected.front();
    }
    const bool viewing = browseVM_->isViewingSingleImage();
    const bool hasSelection = viewing && browseVM_->viewerSelectionRect().has_value();
    if (hasSelection || ImageIOHelper::previewExtensions().contains(item->fileExtension)) {
        const std::optional<QImage> image = browseVM_->currentOutputImage();
        if (!image) {
            browseVM_->showToast(browseVM_->viewerReadError());
            return;
        }
        QString suffix;
        if (hasSelection) {
            suffix = QStringLiteral("_crop");
        } else if (item->fileExtension == QLatin1String("pdf")) {
            suffix = QStringLiteral("-p") + QString::number(viewing ? browseVM_->pdfPageNumber() : 1);
        }
        const QString base = QFileInfo(item->url.toLocalFile()).completeBaseName();
        editorVM_->loadImage(*image, base + suffix + QStringLiteral(".png"), BrowseFolderURL::parent(item->url));
        if (hasSelection) {
            editorVM_->showToast(L10n::text(QStringLiteral("已发送选区 (%1$@ × %2$@) 到编辑"),
                                            QString::number(image->width()), QString::number(image->height())));
        }
    } else {
        editorVM_->loadImage(item->url);
    }
    if (browseVM_->isFullscreenPresented()) browseVM_->exitFullscreen();
    browseVM_->stopSlideshow();
    editorVM_->setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
    setMode(AppMode::editor);
}

namespace {

QList<QUrl> urlsOf(const BrowseItems& items) {
    QList<QUrl> urls;
    for (const BrowseFileItem& item : items) urls.append(item.url);
    return urls;
}

}  // namespace

void KorvaneAppState::sendBrowseSelectionToCombine() {
    const QList<QUrl> urls = urlsOf(browseVM_->orderedSelectedItems());
    if (urls.isEmpty()) return;
    browseVM_->stopSlideshow();
    combineVM_->replaceImages(urls);
    setMode(AppMode::combine);
    combineVM_->showToast(L10n::text(QStringLiteral("已从浏览发送 %1$@ 张图片到拼图"), QString::number(urls.size())));
}

void KorvaneAppState::sendBrowseSelectionToCollage() {
    const QList<QUrl> urls = urlsOf(browseVM_->orderedSelectedItems());
    if (urls.isEmpty()) return;
    browseVM_->stopSlideshow();
    sendURLsToCollage(urls);
}
