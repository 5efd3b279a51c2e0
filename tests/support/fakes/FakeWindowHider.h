#pragma once

#include "Platform/X11/WindowHider.h"

// Records whether our windows are hidden, and how often they were hidden and shown again.
class FakeWindowHider final : public WindowHider {
public:
    void hideOwnWindows() override {
        hidden = true;
        ++hides;
    }
    void restoreOwnWindows() override {
        hidden = false;
        ++restores;
    }

    bool hidden = false;
    int hides = 0;
    int restores = 0;
};
