#pragma once

// X11 cannot leave a program's own windows out of a screen grab: they are taken off the screen for
// the moment of the grab. The program hides its real windows, tests use a fake.
class WindowHider {
public:
    virtual ~WindowHider() = default;

    // Hides every visible top-level window of ours and returns once they are off the screen.
    virtual void hideOwnWindows() = 0;
    // Shows again what hideOwnWindows hid.
    virtual void restoreOwnWindows() = 0;
};
