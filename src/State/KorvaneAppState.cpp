/*
 * Builds the state the whole application shares and connects its parts. The constructor creates
 * the settings, the clipboard and the four mode view models, hands them their services and listens
 * to the picture loaders. modeState() turns a mode into its object, so callers can work through
 * the Mode interface without knowing which mode is showing. The capture coordinator is created on
 * first request and gets the same settings, clipboard and editor.
 */
#include "State/KorvaneAppState.h"

#include "State/Capture/CaptureCoordinator.h"
#include "Models/Browse/BrowseFolderURL.h"
#include "Platform/Recognition/SharedTextRecognizer.h"
#include "Platform/Desktop/SystemClipboard.h"
#include "State/Collage/CollageViewModel.h"
#include "State/Combine/CombineViewModel.h"
#include "Platform/Settings/TypedSettings.h"
#include "State/Browse/BrowseViewModel.h"
#include "State/Editor/EditorViewModel.h"
#include "State/ImageLoader.h"
#include "State/Settings/CaptureSettingsStore.h"
#include "State/KeyWindowKind.h"

#include <QElapsedTimer>

KorvaneAppState::KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard, QObject* parent)
    : QObject(parent),
      settings_(new CaptureSettingsStore(persistSettings, this)),
      clipboard_(clipboard ? std::move(clipboard) : std::make_unique<SystemClipboard>()),
      editorVM_(std::make_unique<EditorViewModel>(*clipboard_, SharedTextRecognizer::instance())),
      collageVM_(std::make_unique<CollageViewModel>(*clipboard_)),
      combineVM_(std::make_unique<CombineViewModel>(*clipboard_)) {
    // The modes' open panels are the window's, installed later.
    const auto openPanel = [this](const OpenPanelRequest& request) {
        // runOpenPanel is looked up at each call, not copied here, so one installed after
        // construction takes effect; until then the modes get an empty list, as from a cancelled
        // panel.
        return runOpenPanel ? runOpenPanel(request) : QList<QUrl>();
    };
    editorVM_->runOpenPanel = openPanel;
    collageVM_->runOpenPanel = openPanel;
    combineVM_->runOpenPanel = openPanel;
    BrowseEnvironment browse;
    // The same file as the capture settings: each writer changes only its own keys.
    if (persistSettings) browse.settings = TypedSettings::openUserSettings();
    browse.clipboard = clipboard_.get();
    browse.recognizer = &SharedTextRecognizer::instance();
    // The sidebar's screenshot place is where Korvane saves its captures.
    browse.screenshotsFolder = [settings = settings_] { return settings->saveDirectoryURL().toLocalFile(); };
    browseVM_ = std::make_unique<BrowseViewModel>(std::move(browse));
    // Milliseconds become seconds, so a reading of 12500 gives 12.5, the unit that
    // pinDebounceSeconds is compared in.
    uptime = [] {
        QElapsedTimer clock;
        clock.start();
        return double(clock.msecsSinceReference()) / 1000.0;
    };
    keyWindowKind = [] { return KeyWindowKind::none; };
    for (const AppMode mode : allCases<AppMode>()) {
        ImageLoader* loader = modeState(mode).pictureLoader();
        if (!loader) continue;
        connect(loader, &ImageLoader::started, this, &KorvaneAppState::pictureLoadingChanged);
        // The signal carries a load number but no mode, so the lambda captures the mode.
        // loadingEnded() emits pictureLoadingChanged() itself, which is why only started() is
        // connected to it directly.
        connect(loader, &ImageLoader::finished, this,
                [this, mode](int, bool cancelled) { loadingEnded(mode, cancelled); });
    }
}

// Defined here, where the view model types are complete, as unique_ptr needs to delete them. The
// settings store is a QObject child and goes in the base destructor, after the members that use
// it.
KorvaneAppState::~KorvaneAppState() = default;

KorvaneAppState& KorvaneAppState::shared() {
    static KorvaneAppState* instance = new KorvaneAppState(true);  // lives until the process ends
    return *instance;
}

void KorvaneAppState::setMode(AppMode mode) {
    if (mode_ == mode) return;
    // An in-place text edit left open would keep sending every other mode's keys to the text.
    if (mode_ == AppMode::editor) editorVM_->commitTextEditingIfNeeded();
    mode_ = mode;
    // A save still waiting for a picture belongs to the mode being left; dropping it keeps an
    // export sheet from opening after the user has moved on.
    saveWhenLoaded_.reset();
    emit modeChanged(mode);
}

void KorvaneAppState::setShowingExportSheet(bool showing) {
    if (isShowingExportSheet_ == showing) return;
    isShowingExportSheet_ = showing;
    emit exportSheetChanged();
}

void KorvaneAppState::setCustomExportPayload(std::optional<CustomExportPayload> payload) {
    // Payloads are not comparable: every write notifies.
    customExportPayload_ = std::move(payload);
    emit exportSheetChanged();
}

Mode& KorvaneAppState::modeState(AppMode mode) const {
    switch (mode) {
    case AppMode::browse: return *browseVM_;
    case AppMode::editor: return *editorVM_;
    case AppMode::combine: return *combineVM_;
    case AppMode::collage: return *collageVM_;
    }
    // Reached only for a value outside the listed modes; the switch has no default, so a compiler
    // can warn when a new mode is not handled.
    return *browseVM_;
}

ExportSheetRequest KorvaneAppState::exportSheetRequest() const {
    // A custom payload takes precedence over the mode. Its render function holds its own QImage,
    // so it stays valid after the payload is replaced or cleared.
    if (!customExportPayload_) return currentMode().exportRequest();
    const CustomExportPayload& payload = *customExportPayload_;
    return ExportSheetRequest{.title = payload.title,
                              .defaultFileName = payload.defaultFileName,
                              .defaultDirectory = defaultExportDirectoryForCurrentMode(),
                              .imageDimensions = payload.image.size(),
                              .renderImage = [image = payload.image]() -> std::optional<QImage> { return image; },
                              .onExported = payload.onExported};
}

CaptureCoordinator& KorvaneAppState::captureCoordinator() {
    // The signal is connected inside this block so that it happens once, with the creation;
    // repeated calls would otherwise refresh the folder several times per capture.
    if (!captureCoordinator_) {
        captureCoordinator_ = std::make_unique<CaptureCoordinator>(*settings_, *clipboard_, *editorVM_,
                                                                   [this] { setMode(AppMode::editor); });
        // A capture written into the folder the browser shows is listed at once.
        connect(captureCoordinator_.get(), &CaptureCoordinator::captureSaved, this, [this](const QString& path) {
            const std::optional<QUrl>& browsed = browseVM_->currentDirectoryURL();
            // Only the direct parent counts: a capture saved in a subfolder of the browsed folder
            // causes no refresh.
            if (browsed && BrowseFolderURL::parent(QUrl::fromLocalFile(path)) == *browsed) {
                browseVM_->refreshCurrentDirectory();
            }
        });
    }
    return *captureCoordinator_;
}

void KorvaneAppState::startBackgroundServices() { captureCoordinator().start(); }

void KorvaneAppState::openSettings() { captureCoordinator().windows().openSettings(); }
