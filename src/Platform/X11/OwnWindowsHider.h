#pragma once

#include "Platform/X11/WindowHider.h"

#include <QList>
#include <QPointer>
#include <QWindow>

class WaitClock;

// Hides the application's visible top-level windows (pins, toast, tooltips, panels) and waits
// until the X server reports them off the screen and what they covered has been drawn again;
// what is still hidden is shown again at the end.
class OwnWindowsHider final : public WindowHider {
public:
    explicit OwnWindowsHider(WaitClock& clock);
    OwnWindowsHider();
    ~OwnWindowsHider() override;
    OwnWindowsHider(const OwnWindowsHider&) = delete;
    OwnWindowsHider& operator=(const OwnWindowsHider&) = delete;

    void hideOwnWindows() override;
    void restoreOwnWindows() override;

private:
    WaitClock& clock_;
    QList<QPointer<QWindow>> hidden_;
};
