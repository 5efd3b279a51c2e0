// The commands of the menus, keys and the header band, each sent to the current mode's state.
#include "State/KorvaneAppState.h"

#include "Models/L10n.h"
#include "State/CaptureCoordinator.h"
#include "State/CaptureSettingsStore.h"
#include "State/EditorViewModel.h"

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
    case AppMode::collage:
        return;
    }
}

bool KorvaneAppState::canExportCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return false;
    }
    return false;
}

void KorvaneAppState::copyCurrentOutput() {
    switch (mode_) {
    case AppMode::editor: editorVM_->copyToClipboard(); return;
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return;
    }
}

bool KorvaneAppState::canZoomCurrentMode() const {
    switch (mode_) {
    case AppMode::editor: return editorVM_->document().has_value();
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return false;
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
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return std::nullopt;
    }
    return std::nullopt;
}

double KorvaneAppState::currentModeEffectiveZoomScale() const {
    return mode_ == AppMode::editor ? editorVM_->effectiveZoomScale() : 1;
}

bool KorvaneAppState::currentModeIsFitToWindow() const {
    return mode_ == AppMode::editor ? editorVM_->isFitToWindow() : true;
}

bool KorvaneAppState::currentModeIsActualSize() const {
    return mode_ == AppMode::editor && editorVM_->isActualSizeMode();
}

std::pair<double, double> KorvaneAppState::currentModeZoomBounds() const {
    return {0.1, 6};
}

void KorvaneAppState::zoomInCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomIn();
}

void KorvaneAppState::zoomOutCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->zoomOut();
}

void KorvaneAppState::toggleActualSizeOrFitCurrentMode() {
    if (mode_ == AppMode::editor) editorVM_->toggleActualSizeOrFit();
}

std::optional<std::pair<QImage, QString>> KorvaneAppState::renderCurrentOutputForPinOrDrag() {
    switch (mode_) {
    case AppMode::editor: {
        const std::optional<QImage> image = editorVM_->renderExportImage(false);
        if (!image || image->isNull()) return std::nullopt;
        const auto& document = editorVM_->document();
        return std::pair{*image, document ? document->displayName() : QStringLiteral("Korvane")};
    }
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return std::nullopt;
    }
    return std::nullopt;
}

bool KorvaneAppState::pinCurrentImage(bool bypassDebounce) {
    CaptureCoordinator& coordinator = captureCoordinator();
    // A pin or other panel with the focus, or a main window hidden in the tray, pins nothing.
    if (!coordinator.canTriggerMainWindowPin(keyWindowKind())) return false;
    const double now = uptime();
    if (!bypassDebounce && now - lastPinTriggerUptime < pinDebounceSeconds) return false;
    const auto output = renderCurrentOutputForPinOrDrag();
    if (!output) return false;
    lastPinTriggerUptime = now;
    coordinator.pinImage(output->first, std::nullopt);
    if (settings_->keepRunningInMenuBar()) coordinator.hideMainWindowToMenuBar();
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
    case AppMode::browse:  // closing never copies the browser's image
    case AppMode::combine:
    case AppMode::collage: return std::nullopt;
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
    case AppMode::browse:
    case AppMode::combine:
    case AppMode::collage: return;
    }
}

void KorvaneAppState::handleIncomingURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    if (urls.size() == 1) {
        // One folder opens in the browser; one file opens its folder in the viewer on it.
        setMode(AppMode::browse);
        return;
    }
    // Several go to the collage when it is showing, else to combine.
    if (mode_ != AppMode::collage) setMode(AppMode::combine);
}
