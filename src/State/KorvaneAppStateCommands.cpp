// The commands of the menus, keys and the header band, each sent to the current mode's state.
#include "State/KorvaneAppState.h"

#include "Models/L10n.h"
#include "State/CaptureCoordinator.h"
#include "State/CaptureSettingsStore.h"
#include "State/CollageViewModel.h"
#include "State/CombineViewModel.h"
#include "State/EditorViewModel.h"
#include "Engine/ImageIOHelper.h"
#include "Models/ActiveEditorTool.h"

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
    if (isTextResponderFocused() && focusedTextField) focusedTextField->perform(StandardEditAction::selectAll);
}

void KorvaneAppState::pasteIntoCurrentMode() {
    switch (mode_) {
    case AppMode::browse:
        // The switch comes first, so an empty clipboard still lands in the editor with its notice.
        setMode(AppMode::editor);
        editorVM_->pasteFromClipboard();
        return;
    case AppMode::editor:
        editorVM_->pasteFromClipboard();
        return;
    case AppMode::combine:
        combineVM_->pasteFromClipboard();
        return;
    case AppMode::collage:
        collageVM_->pasteIntoSelectedCell();
        return;
    }
}

bool KorvaneAppState::canExportCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::collage: return !collageVM_->cells().isEmpty();
    case AppMode::combine: return !combineVM_->items().empty();
    case AppMode::browse: return false;
    }
    return false;
}

void KorvaneAppState::copyCurrentOutput() {
    switch (mode_) {
    case AppMode::editor: editorVM_->copyToClipboard(); return;
    case AppMode::collage: collageVM_->copyToClipboard(); return;
    case AppMode::combine: combineVM_->copyToClipboard(); return;
    case AppMode::browse: return;
    }
}

bool KorvaneAppState::canZoomCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::collage: return true;
    case AppMode::combine: return !combineVM_->items().empty();
    case AppMode::browse: return false;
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
    case AppMode::browse: return std::nullopt;
    }
    return std::nullopt;
}

double KorvaneAppState::currentModeEffectiveZoomScale() const {
    if (mode_ == AppMode::collage) return collageVM_->effectiveZoomScale();
    if (mode_ == AppMode::combine) return combineVM_->effectiveZoomScale();
    return mode_ == AppMode::editor ? editorVM_->effectiveZoomScale() : 1;
}

bool KorvaneAppState::currentModeIsFitToWindow() const {
    if (mode_ == AppMode::collage) return collageVM_->isFitToWindow();
    if (mode_ == AppMode::combine) return combineVM_->isFitToWindow();
    return mode_ == AppMode::editor ? editorVM_->isFitToWindow() : true;
}

bool KorvaneAppState::currentModeIsActualSize() const {
    if (mode_ == AppMode::collage) return collageVM_->isActualSizeMode();
    if (mode_ == AppMode::combine) return combineVM_->isActualSize();
    return mode_ == AppMode::editor && editorVM_->isActualSizeMode();
}

std::pair<double, double> KorvaneAppState::currentModeZoomBounds() const {
    return {0.1, 6};
}

void KorvaneAppState::zoomInCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomIn();
    if (mode_ == AppMode::collage) collageVM_->zoomIn();
    if (mode_ == AppMode::combine) combineVM_->zoomIn();
}

void KorvaneAppState::zoomOutCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomOut();
    if (mode_ == AppMode::collage) collageVM_->zoomOut();
    if (mode_ == AppMode::combine) combineVM_->zoomOut();
}

void KorvaneAppState::toggleActualSizeOrFitCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->toggleActualSizeOrFit();
    if (mode_ == AppMode::collage) collageVM_->toggleActualSizeOrFit();
    if (mode_ == AppMode::combine) combineVM_->toggleActualSizeOrFit();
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
    case AppMode::browse: return std::nullopt;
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
    coordinator.pinImage(output->first, std::nullopt);
    if (settings_->keepRunningInMenuBar()) coordinator.windows().hideMainWindowToMenuBar();
    return true;
}

void KorvaneAppState::presentStandardExport() {
    if (mode_ == AppMode::editor && !editorVM_->allowChatReviewOutput()) return;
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
        const QList<QUrl> chosen = runOpenPanel(OpenPanelRequest{.title = L10n::text(QStringLiteral("打开图片")),
                                                                     .allowsMultiple = false});
        editorVM_->openImage(chosen.isEmpty() ? std::nullopt : std::optional<QUrl>(chosen.first()));
        return;
    }
    case AppMode::collage: collageVM_->addImagesDialog(); return;
    case AppMode::combine: combineVM_->addImagesDialog(); return;
    case AppMode::browse: return;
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
        // One folder opens in the browser; one file opens its folder in the viewer on it.
        setMode(AppMode::browse);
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
    collageVM_->showToast(urls.size() > 9 ? L10n::text(QStringLiteral("拼贴最多 9 格，已取前 9 张图片"))
                                          : L10n::text(QStringLiteral("已从浏览发送 %1$@ 张图片到拼贴"),
                                                       QString::number(urls.size())));
}
