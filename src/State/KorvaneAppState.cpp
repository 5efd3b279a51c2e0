#include "State/KorvaneAppState.h"

#include "State/CaptureCoordinator.h"
#include "Platform/SharedTextRecognizer.h"
#include "Platform/SystemClipboard.h"
#include "State/EditorViewModel.h"
#include "State/CaptureSettingsStore.h"

KorvaneAppState::KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard, QObject* parent)
    : QObject(parent),
      settings_(new CaptureSettingsStore(persistSettings, this)),
      clipboard_(clipboard ? std::move(clipboard) : std::make_unique<SystemClipboard>()),
      editorVM_(std::make_unique<EditorViewModel>(*clipboard_, SharedTextRecognizer::instance())) {}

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

CaptureCoordinator& KorvaneAppState::captureCoordinator() {
    if (!captureCoordinator_) captureCoordinator_ = std::make_unique<CaptureCoordinator>(*this);
    return *captureCoordinator_;
}

void KorvaneAppState::startBackgroundServices() {
    captureCoordinator().start();
}

void KorvaneAppState::openSettings() {
    captureCoordinator().openSettings();
}

void KorvaneAppState::handleIncomingURLs(const QList<QUrl>& urls) {
    emit incomingURLs(urls);
}
