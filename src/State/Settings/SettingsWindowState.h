#pragma once

#include "Models/Capture/CaptureActionKind.h"
#include "Models/Settings/GlobalHotkeyCombo.h"
#include "Models/Settings/SettingsTab.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class CaptureSettingsStore;
class GlobalHotkeyManager;

// What the settings window shows besides the stored settings: the shortcut being recorded (the
// global hot keys are suspended exactly while one is), whether the screen can be read, and the
// about tab's copy feedback. Every end of a recording goes through endHotkeyRecording. Main thread.
class SettingsWindowState : public QObject {
    Q_OBJECT

public:
    // `screenReadable` answers whether a capture can read the screen now.
    SettingsWindowState(CaptureSettingsStore& settings, GlobalHotkeyManager& hotkeys,
                        std::function<bool()> screenReadable, QObject* parent = nullptr);
    ~SettingsWindowState() override;

    // Quits and starts Korvane anew (the restart buttons); replaced in tests.
    std::function<void()> relaunch;

    CaptureSettingsStore& settings() const { return settings_; }
    GlobalHotkeyManager& hotkeys() const { return hotkeys_; }

    // Ends a recording first; writes the tab only when it differs.
    void selectTab(SettingsTab tab);

    std::optional<CaptureActionKind> recordingAction() const { return recordingAction_; }
    bool isRecording() const { return recordingAction_.has_value(); }
    // Recording moves to `action`; the hot keys stay suspended until it ends.
    void startRecording(CaptureActionKind action);
    // Nothing (and the hot keys untouched) when no recording runs.
    void endHotkeyRecording();
    // A combination pressed while recording: bound to the recorded action, then the recording ends.
    void captured(const GlobalHotkeyCombo& combo);
    // Ends the recording when it is this action's, then unbinds it.
    void clearHotkey(CaptureActionKind action);
    void restoreDefaultHotkeys();
    // Bound, but another program holds the combination, so pressing it does nothing.
    bool isHeldElsewhere(CaptureActionKind action) const;

    bool hasScreenPermission() const { return hasScreenPermission_; }
    // The quick answer at once, the live one on a later turn of the event loop (never after this
    // object is gone).
    void refreshScreenPermissionLive();

    // The window came on screen / went away.
    void windowShown();
    void windowClosed();

    bool didCopyCommit() const { return didCopyCommit_; }
    // Shows the copied mark; it goes 1.6 s after the last call.
    void markCommitCopied();
    QTimer& copyFeedbackTimer() { return copyFeedback_; }

signals:
    void recordingActionChanged();
    void screenPermissionChanged();
    void didCopyCommitChanged();

private:
    void setScreenPermission(bool granted);
    void setDidCopyCommit(bool copied);

    CaptureSettingsStore& settings_;
    GlobalHotkeyManager& hotkeys_;
    std::function<bool()> screenReadable_;
    std::optional<CaptureActionKind> recordingAction_;
    bool hasScreenPermission_ = false;
    bool didCopyCommit_ = false;
    QTimer copyFeedback_;
};
