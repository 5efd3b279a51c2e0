#pragma once

#include "Models/Settings/GlobalHotkeyCombo.h"

#include <QWidget>

#include <optional>

class StudioButton;

// The shortcut box of one action and its clear button. It holds no state: the shortcuts tab tells
// it the binding and whether its action is being recorded, and answers its three requests.
class HotkeyRecorderButton : public QWidget {
    Q_OBJECT

public:
    explicit HotkeyRecorderButton(QWidget* parent = nullptr);

    void setCombo(const std::optional<GlobalHotkeyCombo>& combo);
    void setRecording(bool recording);
    std::optional<GlobalHotkeyCombo> combo() const { return combo_; }
    bool isRecording() const { return recording_; }

    // What the box shows: the prompt, the binding with Linux key names, or the invitation.
    QString boxText() const;
    StudioButton* recordButton() const { return record_; }
    StudioButton* clearButton() const { return clear_; }

signals:
    void startRecordingRequested();
    void cancelRecordingRequested();
    void clearRequested();

private:
    class RecordBox;
    class ClearButton;
    void refresh();

    std::optional<GlobalHotkeyCombo> combo_;
    bool recording_ = false;
    StudioButton* record_;
    StudioButton* clear_;
};
