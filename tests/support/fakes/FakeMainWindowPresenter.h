/*
 * Turns each request to the main window into a counter. The requests do not touch the visibility
 * flags, so presenting or hiding changes nothing that isVisible reports; a test sets the flags and
 * the output image itself.
 */
#pragma once

#include "State/MainWindowPresenter.h"

// Counts what the state layer asks of the main window.
class FakeMainWindowPresenter : public MainWindowPresenter {
public:
    void present() override { ++presented; }
    void hideToTray() override { ++hidden; }
    void activate() override { ++activated; }
    bool isActiveAndVisible() const override { return activeAndVisible; }
    bool isVisible() const override { return visible; }
    void close() override { ++closed; }
    std::optional<QImage> renderOutputForClose() const override { return output; }

    int presented = 0;
    int hidden = 0;
    int activated = 0;
    int closed = 0;
    bool activeAndVisible = false;
    bool visible = true;
    std::optional<QImage> output;
};
