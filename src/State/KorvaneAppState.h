#pragma once

#include "Models/AppMode.h"
#include "Platform/Desktop/Clipboard.h"
#include "State/CustomExportPayload.h"
#include "State/FocusedTextField.h"
#include "State/KeyWindowKind.h"
#include "State/Mode.h"
#include "State/OpenPanelRequest.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BrowseViewModel;
class CaptureCoordinator;
class CaptureSettingsStore;
class CollageViewModel;
class CombineViewModel;
class EditorViewModel;

// The one object that ties the application together: the current mode, the mode state objects,
// the export sheet state and the capture coordinator. Main thread only.
class KorvaneAppState : public QObject {
    Q_OBJECT

public:
    // Without a clipboard the system's is used.
    explicit KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard = nullptr,
                             QObject* parent = nullptr);
    ~KorvaneAppState() override;

    // The single instance of the run, created with persisted settings on first use.
    static KorvaneAppState& shared();

    AppMode mode() const { return mode_; }
    void setMode(AppMode mode);
    // The state object of a mode, and of the current one: what the commands ask.
    Mode& modeState(AppMode mode) const;
    Mode& currentMode() const { return modeState(mode_); }

    bool isShowingExportSheet() const { return isShowingExportSheet_; }
    void setShowingExportSheet(bool showing);

    const std::optional<CustomExportPayload>& customExportPayload() const { return customExportPayload_; }
    void setCustomExportPayload(std::optional<CustomExportPayload> payload);

    // The folder the export sheet's save panel opens in for the current mode.
    QString defaultExportDirectoryForCurrentMode() const { return currentMode().defaultExportDirectory(); }
    // What the export sheet shows: a custom request, else the current mode's output.
    ExportSheetRequest exportSheetRequest() const;

    // Created on first use and kept for the rest of the run.
    CaptureCoordinator& captureCoordinator();

    // The application's one settings store, persisting when this state does.
    CaptureSettingsStore& settings() const { return *settings_; }
    Clipboard& clipboard() const { return *clipboard_; }
    // The image editor's state, kept for the whole run.
    EditorViewModel& editorVM() const { return *editorVM_; }
    // The collage's state, kept for the whole run.
    CollageViewModel& collageVM() const { return *collageVM_; }
    // The combine mode's state, kept for the whole run.
    CombineViewModel& combineVM() const { return *combineVM_; }
    // The image browser's state, kept for the whole run.
    BrowseViewModel& browseVM() const { return *browseVM_; }

    // Seconds of the monotonic clock at the last pin that opened; refusals leave it.
    double lastPinTriggerUptime = 0;
    // The monotonic clock in seconds (tests set their own).
    std::function<double()> uptime;
    // The text field with the keyboard; without one no field ever has it.
    FocusedTextField* focusedTextField = nullptr;
    // Runs a modal open panel; the chosen files or folders, none when cancelled.
    std::function<QList<QUrl>(const OpenPanelRequest&)> runOpenPanel;
    // The kind of our window with the keyboard focus, as the views see it.
    std::function<KeyWindowKind()> keyWindowKind;

    void startBackgroundServices();
    void openSettings();

    // Edit commands: a focused text field gets its own editing first, else the current mode acts.
    bool isTextResponderFocused() const;
    bool canPerformEditUndo() const { return isTextResponderFocused() || currentMode().canUndo(); }
    bool canPerformEditRedo() const { return isTextResponderFocused() || currentMode().canRedo(); }
    void performEditUndo();
    void performEditRedo();
    void performEditCut();
    void performEditCopy();
    void performEditPaste();
    void performEditSelectAll();
    void pasteIntoCurrentMode();
    // The current mode has an output for copy, export, pin and copy on close.
    bool canExportCurrentMode() const;
    void copyCurrentOutput();

    // Zoom as the band shows it and the view commands change it.
    bool canZoomCurrentMode() const;
    std::optional<QSize> currentModeDimensions() const { return currentMode().dimensions(); }
    double currentModeEffectiveZoomScale() const { return currentMode().effectiveZoomScale(); }
    bool currentModeIsFitToWindow() const { return currentMode().showsFitToWindow(); }
    bool currentModeIsActualSize() const { return currentMode().isActualSizeMode(); }
    std::pair<double, double> currentModeZoomBounds() const { return currentMode().zoomBounds(); }
    // How far the current mode's output drawing has come, while one runs.
    std::optional<double> currentOutputProgress() const {
        const OutputJob& job = currentMode().outputJob();
        return job.isRunning() ? std::optional(job.progress()) : std::nullopt;
    }
    void zoomInCurrentMode() { currentMode().zoomIn(); }
    void zoomOutCurrentMode() { currentMode().zoomOut(); }
    void toggleActualSizeOrFitCurrentMode() { currentMode().toggleActualSizeOrFit(); }

    // The current output and where it goes.
    // Draws the current mode's output on a worker (its OutputJob shows the progress) and hands it to
    // `done` when it is ready; false when there is nothing to draw. A failure says so in the mode.
    bool renderCurrentOutputForPinOrDrag(std::function<void(const ModeOutput&)> done);
    // True when a pin is on its way: the picture is pinned once drawn.
    bool pinCurrentImage(bool bypassDebounce);
    void presentStandardExport();
    void presentCustomExport(CustomExportPayload payload);
    // Saves over the opened file, else opens the export sheet. Asked while the picture is still being
    // read (Ctrl+S right after a drop), it acts once the picture has come.
    void saveOverwriteOrExport();
    // The save command can act now or once the current mode's picture has been read.
    bool canSaveCurrentMode() const;
    std::optional<QImage> renderOutputForClose();
    void openFilesForCurrentMode();
    // The combined picture as a new editor document.
    void sendCombineToEditor();
    // Files opened from outside (command line, request files).
    void handleIncomingURLs(const QList<QUrl>& urls);
    // The collage's finished picture as a new editor document.
    void sendCollageToEditor();
    // The browser's selection, at most its first nine images, as the new collage.
    void sendURLsToCollage(const QList<QUrl>& urls);
    // The browser's focused picture (its output when it needs rendering or has a selection) as an
    // editor document.
    void sendBrowseSelectionToEditor();
    // The browser's ordered selection to combine, or its first 9 to the collage.
    void sendBrowseSelectionToCombine();
    void sendBrowseSelectionToCollage();

    // Two pins closer than this are one press.
    static constexpr double pinDebounceSeconds = 0.35;

signals:
    void modeChanged(AppMode mode);
    void exportSheetChanged();
    // A mode began or ended reading files.
    void pictureLoadingChanged();

private:
    void loadingEnded(AppMode mode, bool cancelled);

    // Draws `mode`'s output on its job; `done` gets a picture that was made. False when there is none.
    bool drawOutput(Mode& mode, std::function<void(QImage, const QString&)> done);
    AppMode mode_ = AppMode::browse;
    // A save asked for while that mode was still reading its picture.
    std::optional<AppMode> saveWhenLoaded_;
    bool isShowingExportSheet_ = false;
    std::optional<CustomExportPayload> customExportPayload_;
    std::unique_ptr<CaptureCoordinator> captureCoordinator_;
    CaptureSettingsStore* settings_;  // child of this object
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<EditorViewModel> editorVM_;  // after the clipboard it uses, so it goes first
    std::unique_ptr<CollageViewModel> collageVM_;
    std::unique_ptr<CombineViewModel> combineVM_;
    std::unique_ptr<BrowseViewModel> browseVM_;
};
