#pragma once

#include "Models/Capture/CaptureActionKind.h"

#include <QWidget>

#include <map>

class HotkeyRecorderButton;
class QLabel;
class SettingsWindowState;
class StudioBorderedButton;
class StudioLabel;

// The shortcuts tab: every global capture command with its shortcut box, restoring the defaults,
// and the capture overlay's quick reference. The bindings live in the settings store, the
// recording in the window's state.
class ShortcutsSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsSettingsTab(SettingsWindowState& state, QWidget* parent = nullptr);

    HotkeyRecorderButton* recorder(CaptureActionKind action) const { return rows_.at(action).recorder; }
    StudioLabel* subtitle(CaptureActionKind action) const { return rows_.at(action).subtitle; }
    QLabel* heldNote(CaptureActionKind action) const { return rows_.at(action).held; }
    StudioBorderedButton* restoreDefaultsButton() const { return restore_; }

    // The row's second line: what the action does.
    static QString subtitleText(CaptureActionKind action, int timerDelaySeconds);

private:
    struct Row {
        HotkeyRecorderButton* recorder = nullptr;
        StudioLabel* subtitle = nullptr;
        QLabel* held = nullptr;
    };
    void refresh();

    SettingsWindowState& state_;
    std::map<CaptureActionKind, Row> rows_;
    StudioBorderedButton* restore_;
};
