#pragma once

#include "Platform/X11/WindowHider.h"

#include <QList>
#include <QPointer>
#include <QWindow>

// Hides the application's visible top-level windows (pins, toast, tooltips, panels) and waits
// until the X server reports them off the screen; what is still hidden is shown again at the end.
class OwnWindowsHider final : public WindowHider {
public:
    OwnWindowsHider() = default;
    ~OwnWindowsHider() override;
    OwnWindowsHider(const OwnWindowsHider&) = delete;
    OwnWindowsHider& operator=(const OwnWindowsHider&) = delete;

    void hideOwnWindows() override;
    void restoreOwnWindows() override;

private:
    QList<QPointer<QWindow>> hidden_;
};
