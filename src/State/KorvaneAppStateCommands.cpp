// The commands of the menus, keys and the header band, each sent to the current mode's state.
#include "State/KorvaneAppState.h"

#include "Models/Browse/BrowseFolderURL.h"
#include "Models/L10n.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Capture/CaptureCoordinator.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/ImageLoader.h"
#include "Engine/ImageIOHelper.h"
#include "Models/Editor/ActiveEditorTool.h"

#include <QFileInfo>

// An in-place edit in the editor counts even when focusedTextField is null. The edit commands then
// do nothing, instead of acting on the picture behind the text.
bool KorvaneAppState::isTextResponderFocused() const {
    if (editorVM_->isEditingText()) return true;
    return focusedTextField && focusedTextField->isFocused();
}

void KorvaneAppState::performEditUndo() {
    // The text branch returns even if the field has nothing to undo, so the key never falls
    // through to a step of the picture while text is being edited.
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::undo);
        return;
    }
    if (currentMode().canUndo()) currentMode().undo();
}

void KorvaneAppState::performEditRedo() {
    if (isTextResponderFocused()) {
        if (focusedTextField) focusedTextField->perform(StandardEditAction::redo);
        return;
    }
    if (currentMode().canRedo()) currentMode().redo();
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
    if (currentMode().canSelectAll()) currentMode().selectAll();
}

void KorvaneAppState::pasteIntoCurrentMode() {
    // The switch comes first, so an empty clipboard still lands in the target with its notice.
    if (const std::optional<AppMode> target = currentMode().pasteTarget()) setMode(*target);
    // currentMode() is asked anew here, so after a switch the target mode does the paste and not
    // the one that was showing before.
    currentMode().paste();
}

bool KorvaneAppState::canExportCurrentMode() const { return currentMode().hasOutput(); }

void KorvaneAppState::copyCurrentOutput() { currentMode().copyOutput(); }

bool KorvaneAppState::canZoomCurrentMode() const { return currentMode().canZoom(); }

bool KorvaneAppState::renderCurrentOutputForPinOrDrag(std::function<void(const ModeOutput&)> done) {
    return drawOutput(currentMode(), [done = std::move(done)](QImage image, const QString& name) {
        done(ModeOutput{std::move(image), name});
    });
}

// Returns as soon as the job is started. True therefore means only that drawing has begun: a
// failed or null image never reaches `done`, so a caller must not rely on being called back.
bool KorvaneAppState::drawOutput(Mode& mode, std::function<void(QImage, const QString&)> done) {
    std::optional<OutputRender> render = mode.outputRender();
    if (!render) return false;
    mode.outputJob().start(std::move(*render),
                           [done = std::move(done)](const OutputRender::Result& image, const QString& name) {
        if (image && !image->isNull()) done(*image, name);
    });
    return true;
}

bool KorvaneAppState::pinCurrentImage(bool bypassDebounce) {
    CaptureCoordinator& coordinator = captureCoordinator();
    // A pin or other panel with the focus, or a main window hidden in the tray, pins nothing.
    if (!coordinator.windows().canTriggerMainWindowPin(keyWindowKind())) return false;
    const double now = uptime();
    // With the last pin at 10.00, a press at 10.20 is refused (0.20 < 0.35) and one at 10.40 goes
    // through. A refused press leaves the stored time alone, so the interval runs from the last
    // accepted pin.
    if (!bypassDebounce && now - lastPinTriggerUptime < pinDebounceSeconds) return false;
    // Everything in this callback waits for a finished picture. If the drawing fails, fullscreen
    // stays on and the main window stays visible.
    const bool drawing = renderCurrentOutputForPinOrDrag([this](const ModeOutput& output) {
        CaptureCoordinator& pins = captureCoordinator();
        if (browseVM_->isFullscreenPresented()) browseVM_->exitFullscreen();
        pins.pinImage(output.image, std::nullopt);
        if (settings_->keepRunningInMenuBar()) pins.windows().hideMainWindowToMenuBar();
    });
    if (!drawing) return false;
    // Stored only once drawing has started, so a press with nothing to draw does not block the
    // next one. A pin that bypassed the check is stored too and holds back an ordinary press right
    // after it.
    lastPinTriggerUptime = now;
    return true;
}

void KorvaneAppState::presentStandardExport() {
    if (!currentMode().prepareExport()) return;
    // exportSheetRequest() prefers a custom payload, so one left from an earlier export would be
    // shown instead of the mode's output.
    customExportPayload_.reset();
    setShowingExportSheet(true);
}

void KorvaneAppState::presentCustomExport(CustomExportPayload payload) {
    // The payload is set before the sheet is shown, so whoever reacts to the opening already finds
    // it.
    setCustomExportPayload(std::move(payload));
    setShowingExportSheet(true);
}

void KorvaneAppState::saveOverwriteOrExport() {
    saveWhenLoaded_.reset();
    // This holds only when there is no output yet but the mode's loader is busy. The request is
    // remembered and loadingEnded() calls this method again; by then the loader is idle, so it
    // cannot be put off a second time by the same load.
    if (!canExportCurrentMode() && canSaveCurrentMode()) {
        saveWhenLoaded_ = mode_;
        return;
    }
    if (currentMode().saveOverwriteOriginal()) return;
    if (canExportCurrentMode()) presentStandardExport();
}

bool KorvaneAppState::canSaveCurrentMode() const {
    if (canExportCurrentMode()) return true;
    const ImageLoader* loader = currentMode().pictureLoader();
    return loader && loader->isLoading();
}

void KorvaneAppState::loadingEnded(AppMode mode, bool cancelled) {
    emit pictureLoadingChanged();
    // An empty saveWhenLoaded_ compares unequal to every mode, so loads without a pending save
    // stop here. With two loads queued, the end of the first leaves isLoading() true and the save
    // waits for the second; if a load of this mode ends cancelled, the save is dropped.
    if (saveWhenLoaded_ != mode) return;
    // A save waits for the picture it was asked for, not for one dropped later.
    if (cancelled) saveWhenLoaded_.reset();
    // A failed read says so itself; the save then does nothing.
    if (!saveWhenLoaded_ || mode_ != mode || modeState(mode).pictureLoader()->isLoading()) return;
    saveOverwriteOrExport();
}

std::optional<QImage> KorvaneAppState::renderOutputForClose() {
    // The setting is tested first, so nothing is drawn on close unless copying on close is
    // switched on.
    if (!settings_->copyOnClose() || !canExportCurrentMode()) return std::nullopt;
    return currentMode().renderOutputForClose();
}

void KorvaneAppState::openFilesForCurrentMode() { currentMode().openFiles(); }

void KorvaneAppState::sendCombineToEditor() {
    const std::optional<OutputRender> render = combineVM_->outputRender();
    if (!render) return;
    // Starts the job directly instead of through drawOutput(), which discards the error text that
    // is shown here. An empty error ends quietly, and in both cases the mode stays as it is.
    combineVM_->outputJob().start(*render, [this](const OutputRender::Result& image, const QString&) {
        if (!image) {
            if (!image.error().isEmpty()) combineVM_->showToast(image.error());
            return;
        }
        // The picture is loaded before the switch, so receivers of modeChanged() find the editor
        // already holding it.
        editorVM_->loadImage(*image, QStringLiteral("korvane_combine.png"),
                             QUrl::fromLocalFile(combineVM_->defaultExportDirectory()));
        setMode(AppMode::editor);
        editorVM_->showToast(L10n::text(QStringLiteral("已从拼图发送到编辑")));
    });
}

void KorvaneAppState::handleIncomingURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    // One folder or file opens in the browser; several go to the collage when it is showing, else
    // to combine.
    if (urls.size() == 1) {
        setMode(AppMode::browse);
    } else if (mode_ != AppMode::collage) {
        setMode(AppMode::combine);
    }
    // The mode was settled above: one URL goes to browse whatever is showing, while three go to
    // collage if it is showing and to combine otherwise.
    currentMode().addImages(urls);
}

void KorvaneAppState::sendCollageToEditor() {
    std::optional<QUrl> folder;
    QStringList sources = collageVM_->cellSourcePaths();
    // Empty paths are removed before the folder is worked out. If no path remains, `folder` stays
    // empty and the editor gets no folder for the picture.
    sources.removeAll(QString());
    if (!sources.isEmpty()) folder = QUrl::fromLocalFile(ImageIOHelper::resolveDefaultExportDirectory(sources));
    drawOutput(*collageVM_, [this, folder](const QImage& image, const QString&) {
        editorVM_->loadImage(image, QStringLiteral("korvane_collage.png"), folder);
        editorVM_->setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
        setMode(AppMode::editor);
        editorVM_->showToast(L10n::text(QStringLiteral("已从拼贴发送到编辑")));
    });
}

void KorvaneAppState::sendURLsToCollage(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return;
    // For 12 URLs mid() passes on the first nine and the toast mentions the limit; for nine or
    // fewer it passes on all of them and the toast gives their number.
    collageVM_->replaceImages(urls.mid(0, 9));
    setMode(AppMode::collage);
    collageVM_->showToast(
        urls.size() > 9 ? L10n::text(QStringLiteral("拼贴最多 9 格，已取前 9 张图片"))
                        : L10n::text(QStringLiteral("已从浏览发送 %1$@ 张图片到拼贴"), QString::number(urls.size())));
}

// Takes the focused item, else the first selected one. A plain picture is opened in the editor
// from its own URL; a selection rectangle or a file with a preview extension is drawn first and
// handed over as an image.
void KorvaneAppState::sendBrowseSelectionToEditor() {
    std::optional<BrowseFileItem> item = browseVM_->focusedItem();
    if (!item) {
        const BrowseItems selected = browseVM_->orderedSelectedItems();
        if (selected.empty()) return;
        item = selected.front();
    }
    const bool viewing = browseVM_->isViewingSingleImage();
    // The rectangle counts only while a single image is being viewed; in the list the whole file
    // is sent.
    const bool hasSelection = viewing && browseVM_->viewerSelectionRect().has_value();
    // The last step of both routes. The drawn route runs it only after success, so a failure
    // leaves the user in the browser with fullscreen and slideshow untouched.
    const auto toEditor = [this] {
        if (browseVM_->isFullscreenPresented()) browseVM_->exitFullscreen();
        browseVM_->stopSlideshow();
        editorVM_->setActiveTool(ActiveEditorTool::annotation(AnnotationTool::select));
        setMode(AppMode::editor);
    };
    if (!hasSelection && !ImageIOHelper::previewExtensions().contains(item->fileExtension)) {
        editorVM_->loadImage(item->url);
        toEditor();
        return;
    }
    const std::optional<OutputRender> render = browseVM_->outputRender();
    if (!render) return;
    QString suffix;
    if (hasSelection) {
        suffix = QStringLiteral("_crop");
    } else if (item->fileExtension == QLatin1String("pdf")) {
        suffix = QStringLiteral("-p") + QString::number(viewing ? browseVM_->pdfPageNumber() : 1);
    }
    // "scan.pdf" viewed at page 3 becomes "scan-p3.png", and "scan-p1.png" when sent from the
    // list; a selection in it gives "scan_crop.png", without a page. completeBaseName() cuts only
    // the last extension, so "photo.v2.jpg" with a selection becomes "photo.v2_crop.png".
    const QString name = QFileInfo(item->url.toLocalFile()).completeBaseName() + suffix + QStringLiteral(".png");
    const QUrl folder = BrowseFolderURL::parent(item->url);
    browseVM_->outputJob().start(
        *render, [this, name, folder, hasSelection, toEditor](const OutputRender::Result& image, const QString&) {
            if (!image) {
                // The text comes from the browser's own read error, not from the error the job
                // returned.
                browseVM_->showToast(browseVM_->viewerReadError());
                return;
            }
            editorVM_->loadImage(*image, name, folder);
            if (hasSelection) {
                editorVM_->showToast(L10n::text(QStringLiteral("已发送选区 (%1$@ × %2$@) 到编辑"),
                                                QString::number(image->width()), QString::number(image->height())));
            }
            toEditor();
        });
}

namespace {

// Keeps the order of the items, which is the order in which the pictures reach combine or collage.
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
    // The whole selection is passed on, not just nine, because sendURLsToCollage() needs the full
    // count to tell whether some were left out.
    sendURLsToCollage(urls);
}
