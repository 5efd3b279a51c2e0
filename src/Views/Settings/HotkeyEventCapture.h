#pragma once

#include "Models/Settings/GlobalHotkeyCombo.h"

#include <QObject>

#include <functional>

class QKeyEvent;

// While active, takes every key press of the application, whichever window has the focus: Escape
// (with any modifiers) cancels, an acceptable press becomes a combination, anything else beeps.
// It also claims the shortcut-override step, so no menu or window shortcut fires first.
class HotkeyEventCapture : public QObject {
    Q_OBJECT

public:
    explicit HotkeyEventCapture(QObject* parent = nullptr);
    ~HotkeyEventCapture() override;

    std::function<void(const GlobalHotkeyCombo&)> onCaptured;
    std::function<void()> onCancel;
    // The rejection sound; the system's by default.
    std::function<void()> beep;

    void setActive(bool active);
    bool isActive() const { return active_; }

    // What one key press does while recording; the event filter's decision, for tests too.
    enum class Outcome { cancel, captured, rejected };
    static Outcome classify(const QKeyEvent& event, GlobalHotkeyCombo* combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active_ = false;
};
