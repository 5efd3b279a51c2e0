#pragma once

#include "State/MainWindowPresenter.h"

// Counts what the state layer asks of the main window.
class FakeMainWindowPresenter : public MainWindowPresenter {
public:
    void present() override { ++presented; }
    void hideToTray() override { ++hidden; }
    void activate() override { ++activated; }
    bool isActiveAndVisible() const override { return activeAndVisible; }

    int presented = 0;
    int hidden = 0;
    int activated = 0;
    bool activeAndVisible = false;
};
