#include "State/KorvaneAppState.h"

#include "State/CaptureCoordinator.h"
#include "Platform/SharedTextRecognizer.h"
#include "Platform/SystemClipboard.h"
#include "State/EditorViewModel.h"
#include "State/CaptureSettingsStore.h"

KorvaneAppState::KorvaneAppState(bool persistSettings, std::unique_ptr<Clipboard> clipboard, QObject* parent)
    : QObject(parent),
      m_persistSettings(persistSettings),
      m_settings(new CaptureSettingsStore(persistSettings, this)),
      m_clipboard(clipboard ? std::move(clipboard) : std::make_unique<SystemClipboard>()),
      m_editorVM(std::make_unique<EditorViewModel>(*m_clipboard, SharedTextRecognizer::instance())) {}

KorvaneAppState::~KorvaneAppState() = default;

KorvaneAppState& KorvaneAppState::shared() {
    static KorvaneAppState* instance = new KorvaneAppState(true);  // lives until the process ends
    return *instance;
}

void KorvaneAppState::setMode(AppMode mode) {
    if (m_mode == mode) return;
    m_mode = mode;
    emit modeChanged(mode);
}

void KorvaneAppState::setShowingExportSheet(bool showing) {
    if (m_isShowingExportSheet == showing) return;
    m_isShowingExportSheet = showing;
    emit exportSheetChanged();
}

void KorvaneAppState::setCustomExportPayload(std::optional<CustomExportPayload> payload) {
    // Payloads are not comparable: every write notifies.
    m_customExportPayload = std::move(payload);
    emit exportSheetChanged();
}

CaptureCoordinator& KorvaneAppState::captureCoordinator() {
    if (!m_captureCoordinator) m_captureCoordinator = std::make_unique<CaptureCoordinator>(*this);
    return *m_captureCoordinator;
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
