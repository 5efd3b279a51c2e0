/*
 * Keeps the settings window's passing state and signals a change only when a value really differs.
 * Starting a recording suspends the global hot keys and remembers the action; a captured
 * combination is bound in the settings store, after which the recording ends and the hot keys
 * resume. Showing the window rereads the languages, the login status and the screen permission,
 * while closing or destroying it ends a running recording.
 */
#include "State/Settings/SettingsWindowState.h"

#include "Platform/Desktop/AppRelaunch.h"
#include "Platform/Hotkeys/GlobalHotkeyManager.h"
#include "State/Settings/CaptureSettingsStore.h"

#include <algorithm>

namespace {

constexpr int copyFeedbackMs = 1600;

}  // namespace

SettingsWindowState::SettingsWindowState(CaptureSettingsStore& settings, GlobalHotkeyManager& hotkeys,
                                         std::function<bool()> screenReadable, QObject* parent)
    : QObject(parent),
      relaunch(AppRelaunch::relaunch),
      settings_(settings),
      hotkeys_(hotkeys),
      screenReadable_(std::move(screenReadable)) {
    // An empty std::function throws when called, so a missing probe counts as no permission. Set
    // directly, without a signal.
    hasScreenPermission_ = screenReadable_ && screenReadable_();
    copyFeedback_.setSingleShot(true);
    copyFeedback_.setInterval(copyFeedbackMs);
    connect(&copyFeedback_, &QTimer::timeout, this, [this] { setDidCopyCommit(false); });
}

SettingsWindowState::~SettingsWindowState() {
    // The hot keys never stay suspended behind a window that is gone.
    endHotkeyRecording();
}

void SettingsWindowState::selectTab(SettingsTab tab) {
    endHotkeyRecording();
    if (settings_.selectedSettingsTab() != tab) settings_.setSelectedSettingsTab(tab);
}

void SettingsWindowState::startRecording(CaptureActionKind action) {
    // Moving from one action to another goes straight through, with no resume in between.
    if (recordingAction_ == action) return;
    recordingAction_ = action;
    hotkeys_.setSuspended(true);
    emit recordingActionChanged();
}

void SettingsWindowState::endHotkeyRecording() {
    if (!recordingAction_) return;
    recordingAction_.reset();
    hotkeys_.setSuspended(false);
    emit recordingActionChanged();
}

void SettingsWindowState::captured(const GlobalHotkeyCombo& combo) {
    // The binding reads recordingAction_, so it has to come before the recording ends and resets
    // it. Without a recording the combination is dropped.
    if (recordingAction_) settings_.setHotkey(combo, *recordingAction_);
    endHotkeyRecording();
}

void SettingsWindowState::clearHotkey(CaptureActionKind action) {
    if (recordingAction_ == action) endHotkeyRecording();
    settings_.setHotkey(std::nullopt, action);
}

void SettingsWindowState::restoreDefaultHotkeys() {
    endHotkeyRecording();
    settings_.setHotkeys(CaptureSettingsStore::defaultHotkeysMap());
}

bool SettingsWindowState::isHeldElsewhere(CaptureActionKind action) const {
    const auto& unavailable = hotkeys_.unavailableActions();
    // An action listed as unavailable counts only while it still has a combination.
    return settings_.hotkey(action).has_value() &&
           std::find(unavailable.cbegin(), unavailable.cend(), action) != unavailable.cend();
}

void SettingsWindowState::refreshScreenPermissionLive() {
    if (!screenReadable_) return;
    setScreenPermission(screenReadable_());
    // `this` as the context: a window closed meanwhile takes the pending check with it.
    QTimer::singleShot(0, this, [this] { setScreenPermission(screenReadable_()); });
}

void SettingsWindowState::windowShown() {
    settings_.refreshSystemLanguages();
    settings_.refreshLaunchAtLoginStatus();
    refreshScreenPermissionLive();
}

void SettingsWindowState::windowClosed() {
    endHotkeyRecording();
    copyFeedback_.stop();
    setDidCopyCommit(false);
}

void SettingsWindowState::markCommitCopied() {
    setDidCopyCommit(true);
    // Starting a running QTimer restarts it: a second copy 1 s after the first keeps the mark
    // until 2.6 s after the first.
    copyFeedback_.start();
}

void SettingsWindowState::setScreenPermission(bool granted) {
    if (hasScreenPermission_ == granted) return;
    hasScreenPermission_ = granted;
    emit screenPermissionChanged();
}

void SettingsWindowState::setDidCopyCommit(bool copied) {
    if (didCopyCommit_ == copied) return;
    didCopyCommit_ = copied;
    emit didCopyCommitChanged();
}
